#!/usr/bin/env bash
# Runs the settings-window benchmark in a throw-away Wine prefix on a virtual screen, from a copy
# of the build's skin archive (build first: scripts/build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
. "$here/../../scripts/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/skin/skin.zip" "$work/resources.zip"
wine "$build/bin/bench_settings.exe" "$(winepath -w "$work")"
