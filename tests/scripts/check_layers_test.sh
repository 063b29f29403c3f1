#!/usr/bin/env bash
# Checks scripts/check-layers.sh on small source trees: ones that keep the layers and one per
# kind of include that breaks them.
set -uo pipefail
script=${1:?usage: check_layers_test.sh PATH_TO_check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME INCLUDE: a tree whose file utility includes INCLUDE beside a utility of its own.
tree() {
  mkdir -p "$work/$1/app/files" "$work/$1/app/json"
  printf '#include "app/json/json_util.h"\n#include %s\n' "$2" >"$work/$1/app/files/file_util.cpp"
}

# expect NAME STATUS: the script's exit status on tree NAME.
expect() {
  "$script" "$work/$1" >"$work/$1.out" 2>&1
  local status=$?
  if [ "$status" != "$2" ]; then
    printf 'FAIL %s: status %s, expected %s\n' "$1" "$status" "$2"
    cat "$work/$1.out"
    failures=$((failures + 1))
  fi
}

tree clean '<windows.h>'
expect clean 0
tree runtime '"runtime/module_path.h"'
expect runtime 0
tree context '"app/context/launcher_context.h"'
expect context 1
tree state '"update/states/state.h"'
expect state 1
tree download '"update/download/url_join.h"'
expect download 1
tree startup '<app/startup/fonts.h>'
expect startup 1

# ui_tree NAME INCLUDE: a tree whose framework file includes INCLUDE beside its own header.
ui_tree() {
  mkdir -p "$work/$1/ui/render"
  printf '#include "ui/render/render_context.h"\n#include %s\n' "$2" >"$work/$1/ui/render/text.cpp"
}

ui_tree ui_clean '"runtime/weak_callback.h"'
expect ui_clean 0
ui_tree ui_app '"app/startup/fonts.h"'
expect ui_app 1
ui_tree ui_windows '<windows/main/main_form.h>'
expect ui_windows 1
ui_tree ui_update '"update/states/state.h"'
expect ui_update 1

grep -q 'ui/render/text.cpp:2' "$work/ui_app.out" ||
  { echo 'FAIL ui_app: the breaking line is not named'; failures=$((failures + 1)); }
grep -q 'app/files/file_util.cpp:2' "$work/context.out" ||
  { echo 'FAIL context: the breaking line is not named'; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "all cases pass"
exit $((failures > 0))
