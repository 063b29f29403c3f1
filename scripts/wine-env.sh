# Sourced by the scripts that run Windows programs: a fresh, throw-away Wine prefix that never
# asks for the network (no mono, no gecko) and is removed on exit.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/launcher-wine.XXXXXX")
wine_env_cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap wine_env_cleanup EXIT
wineboot -i >/dev/null 2>&1
# The X server here runs no window manager. Wine waits up to 2 s for one to withdraw each managed
# window it hides or destroys, so closing the launcher's main window would take 2 s longer than
# on Windows; launcher.exe's windows are left unmanaged instead (only that program's).
wine reg add 'HKCU\Software\Wine\AppDefaults\launcher.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The same for the shell's notification-area icons, which Wine's explorer shows in windows of
# its own: removing an icon would otherwise hold its owner 2 s.
wine reg add 'HKCU\Software\Wine\AppDefaults\explorer.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
# The combo's drop-down takes the focus when it opens, as on Windows, which makes Wine manage it:
# the programs that open drop-downs (the combo's tests and the controls bench) leave theirs
# unmanaged too, so closing one does not wait for a window manager either.
for program in ui_controls_combo_tests.exe bench_controls.exe; do
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\X11 Driver" /v Managed /d N /f >/dev/null 2>&1
done
wineserver -w
