#!/usr/bin/env bash
# Sets the machine up (scripts/setup.sh) and cross-builds launcher.exe, the tests and the benches.
# Build folder: $LAUNCHER_BUILD_DIR, default build/ in the work tree; $LAUNCHER_JOBS parallel
# jobs, default one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$("$root/scripts/setup.sh" | tail -1)
build=${LAUNCHER_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ] || ! grep -qs "LAUNCHER_DEPS:PATH=$deps\$" "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DLAUNCHER_DEPS="$deps" >/dev/null
fi
cmake --build "$build" -- -j"${LAUNCHER_JOBS:-$(nproc)}" >&2
echo "$build"
