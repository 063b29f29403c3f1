# Sourced by the scripts that run Windows programs: a fresh, throw-away Wine prefix that never
# asks for the network (no mono, no gecko) and is removed on exit.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/launcher-wine.XXXXXX")
. "$(dirname "${BASH_SOURCE[0]}")/wine-desktop.sh"
wine_env_cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
}
trap wine_env_cleanup EXIT
# Runs a step of the prefix's set-up with its output kept aside (in a file: Wine's shared programs
# that a step starts keep it open); a step that fails says so, with that output.
wine_env_quietly() {
  local status=0
  "$@" >"$WINEPREFIX.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the Wine prefix's set-up failed (exit $status): $*" >&2
    cat "$WINEPREFIX.log" >&2
  fi
  return "$status"
}
wine_env_quietly wineboot -i
# The X server here runs no window manager. Wine waits up to 2 s for one to withdraw each managed
# window it hides or destroys, so closing the launcher's main window would take 2 s longer than
# on Windows; launcher.exe's windows are left unmanaged instead (only that program's).
wine_env_quietly wine reg add 'HKCU\Software\Wine\AppDefaults\launcher.exe\X11 Driver' /v Managed /d N /f
# The same for the shell's notification-area icons, which Wine's explorer shows in windows of
# its own: removing an icon would otherwise hold its owner 2 s.
wine_env_quietly wine reg add 'HKCU\Software\Wine\AppDefaults\explorer.exe\X11 Driver' /v Managed /d N /f
# The same for the programs whose layered windows take the focus as the launcher's do: the combo's
# drop-down when it opens, an edit field when it is clicked. Managed, a drop-down's closing waits
# for the window manager, and a click does not activate a layered window without one.
for program in ui_controls_combo_tests.exe ui_controls_rich_edit_tests.exe windows_settings_tests.exe bench_edit_combo.exe \
  bench_settings.exe; do
  wine_env_quietly wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\X11 Driver" /v Managed /d N /f
done
wineserver -w

# What the test runs add to the prefix (scripts/test.sh).
wine_env_for_tests() {
  # Wine's own diagnoses for people (a window without a display, a missing library) stay on: a
  # program that Wine ends for such a cause otherwise ends with no word of why.
  export WINEDEBUG=-all,err+winediag
  wine_env_keep_daemons
  # Every program's windows unmanaged, not only launcher.exe's: the test programs show the same
  # windows in their own process, and each hide or destroy would otherwise wait 2 s for a window
  # manager that is not there.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
}

# Wine's shared programs (services.exe and the services it starts, explorer.exe for the desktop
# and the notification area) are started by whichever program of the prefix first needs them,
# keep that program's standard output and error open, and run until the prefix's last program
# ends. A runner that reads a program's output to its end (ctest) would then wait for every
# other program of the prefix. This starts them from programs that own nothing but /dev/null,
# with a keeper that runs until the prefix is removed (scripts/wine-desktop.sh), so that each
# program's output ends with it; they also stay up between programs instead of starting again
# for each.
wine_env_keep_daemons() {
  wine_desktop_start
}
