#!/usr/bin/env bash
# Runs the control-tree benchmark in a throw-away Wine prefix (build first: scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
wine "$build/bin/bench_control_tree.exe"
