#!/usr/bin/env bash
# Runs one Windows test program for CTest under the run's Wine prefix (scripts/test.sh):
#   test-program.sh PROGRAM.exe [arguments...]
# Around the program it says what else broke, by name, and mends it for the next program:
# - the Wine desktop (explorer.exe) gone before or after the program, or lost while it ran: a new
#   one is started (scripts/wine-desktop.sh);
# - processes the program left running (a game stand-in of a failed test, say): each is named
#   and ended, and so are those of a program that never finished (CTest ended it at its time-out).
# The program's exit status is the wrapper's. Outside a run of scripts/test.sh it only runs the
# program.
set -uo pipefail
program=$1
shift
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/desktop" ]; then exec wine "$program" "$@"; fi
. "$(dirname "$0")/wine-desktop.sh"
name=$(basename "$program" .exe)
run=$(basename "$WINEPREFIX")

say() { echo "test-program.sh: $*" >&2; }

# Every process the program starts inherits the mark, which names the program and this wrapper.
mark_prefix="LAUNCHER_TEST_PROGRAM=$run/"
mark="$mark_prefix$name/$$"

# "<pid> <program and arguments>" of a process, for a report.
describe() { echo "$1 $(tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline")"; }

# Ends process $1, left running by $2, after waiting a moment for it to end by itself (a process
# terminated by its parent can still be on its way out).
end_left_over() {
  timeout 2 tail --pid="$1" -s 0.1 -f /dev/null 2>/dev/null && return
  say "$2 left a process running; ending it: $(describe "$1")"
  kill -KILL "$1" 2>/dev/null
}

# The processes of programs of this run whose wrapper is gone (CTest ends a program at its
# time-out, and a process started in a session of its own outlives it).
end_orphans() {
  local file line owner pid
  while IFS= read -r line; do
    file=${line%%:*}
    pid=${file#/proc/}
    pid=${pid%/environ}
    owner=${line#*:"$mark_prefix"}
    kill -0 "${owner##*/}" 2>/dev/null && continue
    say "before $name: a process of ${owner%/*}, which did not finish, still runs"
    end_left_over "$pid" "${owner%/*}"
  done < <(grep -zoH -- "^$mark_prefix.*" /proc/[0-9]*/environ 2>/dev/null | tr '\0' '\n')
}

end_own_strays() {
  local pid
  for pid in $(wine_desktop_processes_with "$mark"); do
    end_left_over "$pid" "$name"
  done
}

# Checks the desktop (under its lock, so that a new one being started elsewhere is seen) and
# starts a new one when it is gone; $1 says when.
check_desktop() {
  if [ "$1" = after ] && [ "$(wine_desktop_generation)" != "$generation" ]; then
    say "the Wine desktop (explorer.exe) was lost while $name ran (another program started a new one)"
  fi
  wine_desktop_alive && return
  say "the Wine desktop (explorer.exe) was gone $1 $name; starting a new one"
  wine_desktop_start
}

end_orphans
generation=0
wine_desktop_locked check_desktop before
generation=$(wine_desktop_generation)

LAUNCHER_TEST_PROGRAM=${mark#LAUNCHER_TEST_PROGRAM=} wine "$program" "$@"
status=$?
# Wine's own messages are off in a test run: a program that could not start, or crashed before
# it wrote a line, leaves nothing else to go on.
[ "$status" -eq 0 ] || say "$name ended with exit status $status"

end_own_strays
wine_desktop_locked check_desktop after
exit "$status"
