#!/usr/bin/env bash
# Painted frames from an engine thread to thread 0 through a browser handler (bench_handler.exe),
# in a throw-away Wine prefix. Build first (scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-env.sh"
wine "${LAUNCHER_BUILD_DIR:-$here/../../build}/bin/bench_handler.exe"
