#!/usr/bin/env bash
# Two rules of the layers, checked on a source tree:
# - the application's utilities (files, JSON, digests, registry, system, records, versions) sit
#   below the update engine, and the launcher context and start-up sit above it: a utility may
#   include other utilities only, never the update engine, the context or the start-up;
# - the UI framework (ui) stands below the application: it includes only itself and the task
#   runtime, never the application, the update engine, the windows, the browser layer or the
#   reports.
# Prints every include that breaks a rule and fails when there is one.
set -uo pipefail
src=${1:?usage: check-layers.sh PATH_TO_src}
utilities="files json digest registry system records versions"
above_ui="app update windows browser reporting"

bad=0
# Reads grep's lines; called through a redirection, not a pipe, so that bad is this shell's.
report() {
  while IFS= read -r line; do
    printf 'layer break: %s\n' "${line#"$src"/}"
    bad=1
  done
}

for u in $utilities; do
  [ -d "$src/app/$u" ] || continue
  report < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](app|update)/' "$src/app/$u" |
    grep -vE "[\"<]app/(${utilities// /|})/")
done

if [ -d "$src/ui" ]; then
  report < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${above_ui// /|})/" "$src/ui")
fi
exit $bad
