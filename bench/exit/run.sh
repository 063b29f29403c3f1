#!/usr/bin/env bash
# Exit time of the launcher (from the tray menu's exit choice to the end of its process) against a
# bare window ending on the same choice, in one throw-away Wine prefix (build first:
# scripts/build.sh). Runs under Xvfb when no display is set. Needs Debian's nginx (scripts/setup.sh
# installs it) and xdotool.
#   run.sh [runs]   (default 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
. "$here/../../scripts/wine-env.sh"
# run.py reads the output of the programs it measures: Wine's shared programs must not hold it.
wine_env_keep_daemons
python3 "$here/run.py" "${LAUNCHER_BUILD_DIR:-$here/../../build}" "${1:-5}"
