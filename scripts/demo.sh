#!/usr/bin/env bash
# The launcher on a local demo update service: builds, generates the demo game (two versions,
# cached in ~/.cache/launcher-demo), serves it through Debian's nginx on 127.0.0.1, and runs
# launcher.exe under Wine: it installs version 1 into a demo game folder, then patches it to
# version 2 and starts the stand-in game; version 3, announced ahead, is then offered for
# pre-download. Prints what happened (with the usage events the launcher
# sent) and verifies the game folder.
# The work folder is removed at the end unless LAUNCHER_DEMO_KEEP=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"; fi
. "$root/scripts/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-demo.XXXXXX")
demo_cleanup() {
  wine_env_cleanup
  if [ "${LAUNCHER_DEMO_KEEP:-0}" = 1 ]; then echo "[demo] kept $work"; else rm -rf "$work"; fi
}
trap demo_cleanup EXIT
PYTHONDONTWRITEBYTECODE=1 python3 "$root/tests/demo/run_demo.py" --build "$build" --work "$work" "$@"
