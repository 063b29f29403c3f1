#!/usr/bin/env bash
# Builds the launcher and runs it under Wine on the built-in local demo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
. "$root/scripts/wine-env.sh"
demo=$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo.XXXXXX")
cp "$build/bin/launcher.exe" "$demo/"
wine "$demo/launcher.exe" && echo "launcher.exe exited with 0" || { rc=$?; echo "launcher.exe exited with $rc"; exit $rc; }
