#!/usr/bin/env bash
# Runs the version-map diff benchmark in a throw-away Wine prefix (build first: scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
wine "$build/bin/bench_version_map.exe"
