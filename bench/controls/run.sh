#!/usr/bin/env bash
# Runs the text-controls benchmark in a throw-away Wine prefix (build first: scripts/build.sh). It
# measures through a real window's render context, so it runs under Xvfb when no display is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
wine "$build/bin/bench_controls.exe"
