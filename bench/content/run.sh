#!/usr/bin/env bash
# Runs the content benchmarks (build first: scripts/build.sh). They open the main window, so they
# run under Xvfb when no display is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
python3 "$here/run.py" "$build" "$@"
