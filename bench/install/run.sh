#!/usr/bin/env bash
# Runs the install benchmark (run.py) in a throw-away Wine prefix on a virtual screen, where the
# launcher's main window shows during the windowed install (build first: scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
. "$here/../../scripts/wine-env.sh"
python3 "$here/run.py" "$@"
