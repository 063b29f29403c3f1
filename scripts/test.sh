#!/usr/bin/env bash
# Builds everything and runs every test program under Wine in a fresh prefix, with an X display
# of its own for the tests that open windows. Extra arguments go to ctest (for example -R runtime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${LAUNCHER_IN_XVFB:-}" ] && [ -z "${DISPLAY:-}" ]; then
  LAUNCHER_IN_XVFB=1 exec "$root/scripts/virtual-display.sh" "$0" "$@"
fi
. "$root/scripts/wine-env.sh"
wine_env_for_tests
ctest --test-dir "$build" --output-on-failure -j"${LAUNCHER_JOBS:-$(nproc)}" "$@"
