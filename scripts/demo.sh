#!/usr/bin/env bash
# The launcher on a local demo update service, played through its window: builds, generates the
# demo game (cached in ~/.cache/launcher-demo), serves it through Debian's nginx on 127.0.0.1,
# and runs launcher.exe under Wine on a virtual 1920x1080 screen. Real clicks (xdotool) install
# version 1 into a demo game folder, update it to version 2 and start the stand-in game; then the
# player accepts the pre-download of version 3 in the window. A screenshot of each stage is saved
# in $LAUNCHER_DEMO_SHOTS (default: demo-shots/ in the build folder). Prints what happened (with
# the usage events the launcher sent) and verifies the game folder.
# The work folder is removed at the end unless LAUNCHER_DEMO_KEEP=1. --language CODE (for example
# ar, th, ja) plays it in another of the launcher's languages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/virtual-display.sh" "$0" "$@"; fi
. "$root/scripts/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo.XXXXXX")
shots=${LAUNCHER_DEMO_SHOTS:-$build/demo-shots}
rm -f "$shots"/[0-9][0-9]-*.png  # the shots of an earlier run
demo_cleanup() {
  wine_env_cleanup
  if [ "${LAUNCHER_DEMO_KEEP:-0}" = 1 ]; then echo "[demo] kept $work"; else rm -rf "$work"; fi
}
trap demo_cleanup EXIT
PYTHONDONTWRITEBYTECODE=1 python3 "$root/tests/demo/run_demo.py" --build "$build" --work "$work" --shots "$shots" "$@"
