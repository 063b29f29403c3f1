#!/usr/bin/env bash
# Builds everything and runs every test program under Wine in a fresh prefix, with an X display
# of its own for the tests that open windows. Extra arguments go to ctest (for example -R runtime).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$("$root/scripts/build.sh")
if [ -z "${LAUNCHER_IN_XVFB:-}" ] && [ -z "${DISPLAY:-}" ]; then
  LAUNCHER_IN_XVFB=1 exec "$root/scripts/virtual-display.sh" "$0" "$@"
fi
# Small disks for the tests of a full and of a read-only disk, mounted in a mount namespace of this
# run's own (the Wine server opens files itself, so the whole run lives in it): a full tmpfs, a
# read-only one holding an empty folder, and an empty one that a test fills itself to make a chosen
# write fail. Without the rights to make them, those tests skip, and where CI runs (CI=true) they
# fail (tests/support/test_disks.h).
disks=$build/test-disks
case "${CI:-}" in
  [Tt][Rr][Uu][Ee] | 1) without_disks="fail (CI=true)" ;;
  *) without_disks="skip" ;;
esac
if [ -z "${LAUNCHER_TEST_DISKS:-}" ]; then
  mkdir -p "$disks/full" "$disks/readonly" "$disks/fillable"
  if unshare -m true 2>/dev/null; then LAUNCHER_TEST_DISKS=$disks exec unshare -m "$0" "$@"; fi
  echo "test.sh: no mount namespace here; the full-disk and read-only-disk tests $without_disks" >&2
elif ! mountpoint -q "$disks/full"; then
  { mount -t tmpfs -o size=64k tmpfs "$disks/full" &&
    { dd if=/dev/zero of="$disks/full/filler" bs=4k 2>/dev/null || true; } &&
    mount -t tmpfs -o size=64k tmpfs "$disks/readonly" && mkdir "$disks/readonly/folder" &&
    mount -o remount,ro "$disks/readonly" &&
    mount -t tmpfs -o size=48m tmpfs "$disks/fillable"; } ||
    echo "test.sh: the small disks could not be mounted; the full-disk and read-only-disk tests $without_disks" >&2
fi
. "$root/scripts/wine-env.sh"
wine_env_for_tests
# Each test program writes its results there, which name the tests that skipped.
reports=$WINEPREFIX/test-reports
export GTEST_OUTPUT="xml:Z:$(echo "$reports/" | tr / '\\')"
status=0
ctest --test-dir "$build" --output-on-failure -j"${LAUNCHER_JOBS:-$(nproc)}" "$@" || status=$?
"$root/scripts/skipped-tests.py" "$reports" | sed 's/^/test.sh: /'
exit "$status"
