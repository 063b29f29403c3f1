#!/usr/bin/env bash
# Runs the markup parse benchmark (run.py) in a throw-away Wine prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"
python3 "$here/run.py" "$@"
