#!/usr/bin/env bash
# Runs the install benchmark (run.py) in a throw-away Wine prefix (build first: scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"
python3 "$here/run.py" "$@"
