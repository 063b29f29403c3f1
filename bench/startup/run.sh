#!/usr/bin/env bash
# Start-up of the launcher against a minimal program showing one 1340 x 750 layered window, both
# run in turn in the same throw-away Wine prefix (build first: scripts/build.sh). The launcher
# runs in a folder of its own whose update services are a closed loopback port, so its first
# pass fails at once and asks nothing of the network. Then the working set of the launcher while
# it downloads the demo game with its web view shown (download_memory.py; Debian's nginx). Runs
# under Xvfb when no display is set.
#   run.sh [runs] [download runs]   (default 7 and 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$(dirname "$0")/../../scripts/virtual-display.sh" "$0" "$@"; fi
build=${LAUNCHER_BUILD_DIR:-$here/../../build}
runs=${1:-7}
. "$here/../../scripts/wine-env.sh"
# download_memory.py reads the output of the programs it runs: Wine's shared programs must not
# hold it.
wine_env_keep_daemons
# The reference's window unmanaged, as the launcher's are (scripts/wine-env.sh): Wine does no work
# for a window manager that is not there on either side.
wine_env_quietly wine reg add 'HKCU\Software\Wine\AppDefaults\bench_startup.exe\X11 Driver' /v Managed /d N /f
folder="$WINEPREFIX/drive_c/launcher"
mkdir -p "$folder/save"
cp "$build/bin/launcher.exe" "$folder/"
closed="http://127.0.0.1:9/"
printf '{"GateURLs": ["%s"], "DlcURLs": ["%s"], "TrackURL": "%strack", "AttributionURL": "%sadjust", "IpEchoURL": "%sip"}' \
  "$closed" "$closed" "$closed" "$closed" "$closed" > "$folder/save/setting.json"
# One run first, off the record: it installs the fonts and writes the settings, as a player's
# first start does; the measured starts are the ones that follow.
wine "$build/bin/bench_startup.exe" compare 'C:\launcher\launcher.exe' 1 >/dev/null
wine "$build/bin/bench_startup.exe" compare 'C:\launcher\launcher.exe' "$runs"
python3 "$here/download_memory.py" "$build" "${2:-3}"
