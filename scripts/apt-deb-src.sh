#!/usr/bin/env bash
# Prints the deb-src entries (one deb822 document) that mirror the machine's own Debian package
# sources for a release: the same URIs, keyring and options as its "deb" entries of the release
# and its -updates suite, component main. Reads the one-line sources.list files and the deb822
# .sources files of the apt folder. Prints nothing when no entry names the release.
#
# Usage: scripts/apt-deb-src.sh RELEASE [APT_FOLDER (default /etc/apt)]
set -euo pipefail
release=${1:?usage: apt-deb-src.sh RELEASE [APT_FOLDER]}
apt=${2:-/etc/apt}

shopt -s nullglob
one_line=()
[ -f "$apt/sources.list" ] && one_line+=("$apt/sources.list")
one_line+=("$apt"/sources.list.d/*.list)
deb822=("$apt"/sources.list.d/*.sources)

# Both readers print stanzas separated by blank lines; suites() keeps the release's two suites.
common_awk='
function wanted(suites,    n, i, list, kept) {
  n = split(suites, list, /[ \t]+/)
  kept = ""
  for (i = 1; i <= n; i++)
    if (list[i] == release || list[i] == release "-updates") kept = kept (kept == "" ? "" : " ") list[i]
  return kept
}
function has_word(text, word,    n, i, list) {
  n = split(text, list, /[ \t]+/)
  for (i = 1; i <= n; i++) if (list[i] == word) return 1
  return 0
}
function stanza(uris, suites, extra) {
  printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n%s\n", uris, suites, extra
}
'

# One-line form: deb [ option=value ... ] URI SUITE COMPONENT...
if [ ${#one_line[@]} -gt 0 ]; then
  awk -v release="$release" "$common_awk"'
    { sub(/#.*/, "") }
    $1 != "deb" { next }
    {
      line = $0; sub(/^[ \t]*deb[ \t]+/, "", line)
      extra = ""
      if (line ~ /^\[/) {
        options = substr(line, 2, index(line, "]") - 2)
        line = substr(line, index(line, "]") + 1)
        n = split(options, list, /[ \t]+/)
        for (i = 1; i <= n; i++) {
          if (list[i] == "" || index(list[i], "=") == 0) continue
          key = substr(list[i], 1, index(list[i], "=") - 1)
          value = substr(list[i], index(list[i], "=") + 1)
          # Architectures, languages and targets concern binary indexes only.
          if (key ~ /^(arch|lang|target)(\+|-)?$/) continue
          gsub(/,/, " ", value)
          extra = extra key ": " value "\n"
        }
      }
      n = split(line, words, /[ \t]+/)
      first = words[1] == "" ? 2 : 1
      uri = words[first]; suite = words[first + 1]
      components = ""
      for (i = first + 2; i <= n; i++) components = components " " words[i]
      if (wanted(suite) == "" || !has_word(components, "main")) next
      stanza(uri, suite, extra)
    }
  ' "${one_line[@]}"
fi

# deb822 form: stanzas of "Field: value" lines (continuation lines start with a blank).
if [ ${#deb822[@]} -gt 0 ]; then
  awk -v release="$release" "$common_awk"'
    function flush(    suites, name, extra) {
      if (tolower(field["enabled"]) != "no" && has_word(field["types"], "deb") &&
          has_word(field["components"], "main") && (suites = wanted(field["suites"])) != "") {
        extra = ""
        for (name in raw)
          if (name !~ /^(types|uris|suites|components|enabled|architectures|languages|targets)$/)
            extra = extra raw[name] "\n"
        stanza(field["uris"], suites, extra)
      }
      delete field; delete raw; last = ""
    }
    FNR == 1 && NR != 1 { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (last != "") raw[last] = raw[last] "\n" $0; next }
    {
      name = tolower(substr($0, 1, index($0, ":") - 1))
      value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
      field[name] = value; raw[name] = $0; last = name
    }
    END { flush() }
  ' "${deb822[@]}"
fi
