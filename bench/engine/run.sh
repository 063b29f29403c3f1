#!/usr/bin/env bash
# The browser engine's cost: launcher.exe's start (to its window) and exit (WM_CLOSE to the end of
# its process) with the stand-in engine beside it against without a cef folder, alternating in one
# throw-away Wine prefix; and the engine's Initialize to its first painted frame. Build first
# (scripts/build.sh). Runs under Xvfb when no display is set.
#   run.sh [runs]   (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"; fi
. "$here/../../scripts/wine-env.sh"
python3 "$here/run.py" "${LAUNCHER_BUILD_DIR:-$here/../../build}" "${1:-5}"
