#!/usr/bin/env bash
# Checks scripts/apt-deb-src.sh against apt folders of the kinds machines have: one case per
# folder layout, each with the deb-src document it must give.
set -uo pipefail
script=${1:?usage: apt_deb_src_test.sh PATH_TO_apt-deb-src.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED: runs the script on $work/NAME for bookworm and compares.
check() {
  local actual
  actual=$("$script" bookworm "$work/$1" 2>&1)
  if [ "$actual" != "$2" ]; then
    printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$actual"
    failures=$((failures + 1))
  fi
}

# write NAME RELATIVE_PATH: the file's content comes on standard input.
write() { mkdir -p "$(dirname "$work/$1/$2")"; cat >"$work/$1/$2"; }

write mirror_deb822 sources.list.d/debian.sources <<'X'
Types: deb
# a comment inside the stanza
URIs: http://mirror.example.net/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example.net/debian-security
Suites: bookworm-security
Components: main
X
check mirror_deb822 'Types: deb-src
URIs: http://mirror.example.net/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

write one_line sources.list <<'X'
# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/etc/apt/keyrings/m.gpg] http://m.example/debian/ bookworm main non-free-firmware
deb http://m.example/debian bookworm-updates main  # updates
deb http://m.example/debian bookworm contrib
deb http://other.example/ubuntu jammy main
X
check one_line 'Types: deb-src
URIs: http://m.example/debian/
Suites: bookworm
Components: main
signed-by: /etc/apt/keyrings/m.gpg

Types: deb-src
URIs: http://m.example/debian
Suites: bookworm-updates
Components: main'

write skipped sources.list.d/off.sources <<'X'
Types: deb
Enabled: no
URIs: http://off.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://node.example/node_20.x
Suites: nodistro
Components: main
X
write skipped sources.list.d/old.list.disabled <<'X'
deb http://disabled.example/debian bookworm main
X
check skipped ''

write inline_key sources.list.d/k.sources <<'X'
Types: deb
URIs: mirror+file:/etc/apt/mirrors/debian.list
Suites: bookworm
Components: main
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL
 -----END PGP PUBLIC KEY BLOCK-----
X
check inline_key 'Types: deb-src
URIs: mirror+file:/etc/apt/mirrors/debian.list
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL
 -----END PGP PUBLIC KEY BLOCK-----'

mkdir -p "$work/empty"
check empty ''

[ "$failures" -eq 0 ] && echo "all cases pass"
exit "$failures"
