#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own: virtual-display.sh [-s "Xvfb options"] command...
# (default screen 1920x1080x24). Xvfb picks a free display number itself and reports it
# (-displayfd), so runs started at the same moment never take the same display, as two
# `xvfb-run -a` can. The screen goes away when the command ends.
set -euo pipefail
options="-screen 0 1920x1080x24"
if [ "${1:-}" = -s ]; then
  options=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-s 'Xvfb options'] command..." >&2; exit 2; }

report=$(mktemp -d "${TMPDIR:-/tmp}/launcher-display.XXXXXX")
mkfifo "$report/number"
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp $options 3>"$report/number" >"$report/log" 2>&1 &
server=$!
display_cleanup() {
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$report"
}
trap display_cleanup EXIT
# The number arrives once the server accepts connections; nothing arrives when it fails to start.
number=$(head -n 1 "$report/number" || true)
if [ -z "$number" ]; then
  echo "Xvfb did not start:" >&2
  cat "$report/log" >&2
  exit 1
fi
export DISPLAY=":$number"
# Who holds the display, for whoever removes the folder after a run killed outright (its X server
# then leaves its lock and socket under /tmp: bench/support/isolated_run.py removes them).
echo "$number $server" >"$report/display"
status=0
"$@" || status=$?
exit "$status"
