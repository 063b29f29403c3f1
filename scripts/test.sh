#!/usr/bin/env bash
# Builds everything and runs every test program under Wine in a fresh prefix, with an X display
# for the tests that open windows. Extra arguments go to ctest (for example -R runtime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${LAUNCHER_IN_XVFB:-}" ] && [ -z "${DISPLAY:-}" ]; then
  LAUNCHER_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
. "$root/scripts/wine-env.sh"
ctest --test-dir "$build" --output-on-failure -j"${LAUNCHER_JOBS:-$(nproc)}" "$@"
