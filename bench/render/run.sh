#!/usr/bin/env bash
# Runs the render benchmark in a throw-away Wine prefix (build first: scripts/build.sh); prints the
# frames per second of the render context and of a plain GDI+ loop, and their ratio.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
wine "$build/bin/bench_render.exe"
