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
wineserver -w
