#!/usr/bin/env bash
# Runs the virtual list benchmark in a throw-away Wine prefix (build first: scripts/build.sh). It
# measures through a real window's render context, so it runs under Xvfb when no display is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
wine "$build/bin/bench_virtual_list.exe"
