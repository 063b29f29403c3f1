# Sourced by scripts/wine-env.sh and scripts/test-program.sh: the Wine desktop of a test run's
# prefix ($WINEPREFIX) and the program that keeps it up.
#
# Wine's desktop is explorer.exe /desktop, started by the first program that needs the desktop
# window. Two things in Wine decide how long it lives:
# - The server closes a desktop (and tells its explorer.exe to quit) one second after the last
#   thread of any other program has left it. A program that only ever starts and ends would take
#   the desktop down between two test programs; a keeper (cmd.exe reading a pipe that never ends)
#   stays on it for the whole run.
# - When explorer.exe dies while the desktop is in use, the desktop window stays without an owner
#   and no program starts another explorer.exe for it: message boxes and the notification area
#   are gone for every program on that desktop, however long the run goes on. Starting the desktop
#   again therefore means a new desktop (a new name, which Wine takes from
#   HKCU\Software\Wine\Explorer "Desktop" for every program started afterwards), with a keeper of
#   its own.
#
# State: $WINEPREFIX/desktop holds "<generation> <explorer.exe's process id>" of the current one.
# Checks and starts run under a lock on $WINEPREFIX/desktop.lock held on descriptor 9
# (wine_desktop_locked), which no Wine program started here may inherit: the keeper and
# explorer.exe run to the end of the run and would hold the lock for ever.

wine_desktop_state=$WINEPREFIX/desktop

# The process ids of this prefix's processes whose environment holds the line $1.
wine_desktop_processes_with() {
  grep -lzxF -- "$1" /proc/[0-9]*/environ 2>/dev/null | sed 's|^/proc/\([0-9]*\)/environ$|\1|'
}

# True when process $1 is the explorer.exe started for desktop generation $2.
wine_desktop_is_explorer() {
  local command
  command=$(tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline") || return 1
  case $command in 'C:\windows\system32\explorer.exe /desktop'*) ;; *) return 1 ;; esac
  grep -qzxF -- "LAUNCHER_WINE_DESKTOP=$WINEPREFIX:$2" "/proc/$1/environ" 2>/dev/null
}

# True while the current desktop's explorer.exe runs.
wine_desktop_alive() {
  local generation pid
  [ -f "$wine_desktop_state" ] && read -r generation pid <"$wine_desktop_state" || return 1
  wine_desktop_is_explorer "$pid" "$generation"
}

wine_desktop_generation() {
  local generation=0
  [ -f "$wine_desktop_state" ] && read -r generation _ <"$wine_desktop_state"
  echo "$generation"
}

# Starts a keeper that owns nothing but /dev/null and a pipe of its own, and returns once it
# runs commands: by then it has joined the default desktop, which the desktop's start may not
# outrun (see above). False when it did not come up.
wine_desktop_start_keeper() {
  local input=$WINEPREFIX/keeper-input-$1 output=$WINEPREFIX/keeper-output-$1 keeper_in answer reply=""
  mkfifo "$input" "$output"
  # Open for reading and writing, the pipe never ends: the command interpreter waits on it.
  exec {keeper_in}<>"$input"
  wine cmd.exe /q /k <&"$keeper_in" >"$output" 2>/dev/null {keeper_in}>&- 9>&- &
  exec {answer}<"$output"
  echo "echo keeper-ready" >&"$keeper_in"
  read -r -t 300 reply <&"$answer" || true
  exec {answer}<&- {keeper_in}>&-
  [ "${reply%$'\r'}" = keeper-ready ]
}

# Starts a desktop (the first, or a new one after the last was lost) with its keeper, and records
# it. Prints why when it fails.
wine_desktop_start() {
  local generation pid
  generation=$(($(wine_desktop_generation) + 1))
  if [ "$generation" -gt 1 ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "Tests$generation" /f </dev/null >/dev/null 2>&1 9>&-
  fi
  if ! wine_desktop_start_keeper "$generation"; then
    echo "the keeper of Wine desktop $generation did not start" >&2
    return 1
  fi
  # Any window starts the desktop's explorer.exe; rundll32 makes one. explorer.exe inherits the
  # marker, which tells it from any other.
  LAUNCHER_WINE_DESKTOP=$WINEPREFIX:$generation wine rundll32.exe user32.dll,GetDesktopWindow \
    </dev/null >/dev/null 2>&1 9>&-
  pid=0
  for candidate in $(wine_desktop_processes_with "LAUNCHER_WINE_DESKTOP=$WINEPREFIX:$generation"); do
    if wine_desktop_is_explorer "$candidate" "$generation"; then pid=$candidate; fi
  done
  echo "$generation $pid" >"$wine_desktop_state"
  if [ "$pid" = 0 ]; then
    echo "Wine desktop $generation did not start (no explorer.exe)" >&2
    return 1
  fi
}

# Runs a command under the desktop's lock, so that programs that find the desktop gone at the
# same moment start one new desktop between them, not one each.
wine_desktop_locked() {
  (
    flock 9
    "$@"
  ) 9>"$WINEPREFIX/desktop.lock"
}
