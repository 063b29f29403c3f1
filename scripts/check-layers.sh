#!/usr/bin/env bash
# The application's utilities (files, JSON, digests, registry, system, records, versions) sit
# below the update engine, and the launcher context and start-up sit above it: a utility may
# include other utilities only, never the update engine, the context or the start-up. Prints
# every include that breaks this and fails when there is one.
set -uo pipefail
src=${1:?usage: check-layers.sh PATH_TO_src}
utilities="files json digest registry system records versions"

bad=0
for u in $utilities; do
  [ -d "$src/app/$u" ] || continue
  while IFS= read -r line; do
    printf 'layer break: %s\n' "${line#"$src"/}"
    bad=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](app|update)/' "$src/app/$u" |
    grep -vE "[\"<]app/(${utilities// /|})/")
done
exit $bad
