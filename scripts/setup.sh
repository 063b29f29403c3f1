#!/usr/bin/env bash
# Prepares a Debian machine to build and test the launcher: installs the packages and
# cross-builds, from Debian's own source packages, the libraries Debian ships no mingw build of.
# Idempotent: a second run only checks what is there. Prints the dependency prefix last.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
RELEASE=bookworm
TRIPLE=x86_64-w64-mingw32
CACHE_ROOT=${LAUNCHER_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/launcher-deps}

PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64 xvfb xauth
  cmake ninja-build make perl dpkg-dev googletest
  python3 curl nginx-light bsdiff
  g++ libexpat1-dev libxml2-dev librsvg2-bin xdotool x11-apps
  
  fonts-tlwg-loma-ttf fonts-wqy-microhei fonts-dejavu-core python3-fonttools
  libthai-data unicode-data
)

log() { printf '[setup] %s\n' "$*" >&2; }

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

enable_source_packages() {
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
    return
  fi
  # The source packages come from wherever the machine takes its binary packages.
  local entries; entries=$("$here/apt-deb-src.sh" "$RELEASE")
  if [ -z "$entries" ]; then
    log "no apt source of Debian $RELEASE (main) to take the source packages from"; exit 1
  fi
  log "enabling Debian source packages"
  printf '%s\n' "$entries" | $SUDO tee /etc/apt/sources.list.d/launcher-deb-src.sources >/dev/null
  NEED_UPDATE=1
}

install_packages() {
  NEED_UPDATE=${NEED_UPDATE:-0}
  enable_source_packages
  local missing; missing=$(missing_packages)
  if [ -n "$missing" ] || [ "$NEED_UPDATE" = 1 ]; then
    log "installing packages: $(echo $missing)"
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    [ -z "$missing" ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
  fi
}

# The cache key names every input of the dependency build, so a new toolchain, a new
# source package or a change of this script's recipes builds a fresh prefix.
source_version() { apt-cache showsrc "$1/$RELEASE" 2>/dev/null | awk '/^Version:/{print $2; exit}'; }

cache_key() {
  {
    x86_64-w64-mingw32-g++-posix --version | head -1
    dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev mingw-w64-x86-64-dev googletest
    for s in openssl curl libjsoncpp zlib libdatrie libthai duktape; do echo "$s $(source_version $s)"; done
    sed -n "/^# --- recipes ---$/,/^# --- end of recipes ---$/p" "$0"
  } | sha256sum | cut -c1-16
}

fetch_source() { # name -> prints the unpacked folder
  local name=$1 dir=$2
  (cd "$dir" && apt-get source -qq "$name/$RELEASE" >/dev/null 2>&1) || unpack_upstream "$dir" \
    || { log "apt-get source $name failed"; return 1; }
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# A mirror that serves a package's upstream tarball but not Debian's packaging of it: the
# upstream source, as the recipes need no Debian patch.
unpack_upstream() {
  local dir=$1 tarball
  tarball=$(find "$dir" -maxdepth 1 -name '*.orig.tar.*' | head -1)
  [ -n "$tarball" ] && tar -xf "$tarball" -C "$dir"
}

# --- recipes ---
build_openssl() {
  local src; src=$(fetch_source openssl "$WORK/openssl")
  (cd "$src" && ./Configure mingw64 no-shared no-tests no-engine no-dso \
      --cross-compile-prefix=$TRIPLE- --prefix="$PREFIX" --libdir=lib CC=gcc-posix CXX=g++-posix >/dev/null \
   && make -s -j"$JOBS" build_libs >/dev/null && make -s install_dev >/dev/null)
}

build_curl() {
  local src; src=$(fetch_source curl "$WORK/curl")
  (cd "$src" && ./configure -q --host=$TRIPLE CC=$TRIPLE-gcc-posix --prefix="$PREFIX" \
      --disable-shared --enable-static --with-openssl="$PREFIX" --with-zlib=/usr/$TRIPLE \
      --enable-http --disable-ftp --disable-file --disable-ldap --disable-ldaps --disable-rtsp \
      --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smb \
      --disable-smtp --disable-gopher --disable-mqtt --disable-manual --disable-docs \
      --without-libpsl --without-brotli --without-zstd --without-nghttp2 --without-libidn2 \
      --without-librtmp --without-libssh2 --without-ngtcp2 --without-nghttp3 --disable-ntlm-wb \
      LIBS="-lws2_32 -lcrypt32 -lbcrypt -ladvapi32 -luser32" >/dev/null \
   && make -s -j"$JOBS" -C lib >/dev/null && make -s -C lib install >/dev/null \
   && make -s -C include install >/dev/null)
}

build_jsoncpp() {
  local src; src=$(fetch_source libjsoncpp "$WORK/jsoncpp")
  cmake -S "$src" -B "$WORK/jsoncpp-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
    -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=OFF >/dev/null
  cmake --build "$WORK/jsoncpp-build" -j"$JOBS" >/dev/null && cmake --install "$WORK/jsoncpp-build" >/dev/null
}

build_minizip() {
  local src; src=$(fetch_source zlib "$WORK/zlib")
  local mz=$src/contrib/minizip obj=$WORK/minizip-obj f
  mkdir -p "$obj" "$PREFIX/include/minizip"
  for f in ioapi unzip zip iowin32; do
    $TRIPLE-gcc-posix -O2 -c "$mz/$f.c" -o "$obj/$f.o" -I/usr/$TRIPLE/include
  done
  $TRIPLE-ar rcs "$PREFIX/lib/libminizip.a" "$obj"/*.o
  cp "$mz"/{ioapi,unzip,zip,iowin32}.h "$PREFIX/include/minizip/"
}

# The double-array trie under libthai's word breaker; only the library (its tools need iconv,
# which mingw has not, hence the two answers given to configure).
build_libdatrie() {
  local src; src=$(fetch_source libdatrie "$WORK/libdatrie")
  (cd "$src" && ./configure -q --host=$TRIPLE CC=$TRIPLE-gcc-posix --prefix="$PREFIX" \
      --disable-shared --enable-static --disable-doxygen-doc \
      ac_cv_func_iconv_open=yes datrie_cv_langinfo_codeset=yes >/dev/null \
   && make -s -j"$JOBS" -C datrie >/dev/null && make -s -C datrie install >/dev/null \
   && make -s install-pkgconfigDATA >/dev/null)
}

# Thai word breaks. The dictionary is not built here: the launcher embeds Debian's own
# (libthai-data's thbrk.tri).
build_libthai() {
  local src; src=$(fetch_source libthai "$WORK/libthai")
  (cd "$src" && PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" ./configure -q --host=$TRIPLE CC=$TRIPLE-gcc-posix \
      --prefix="$PREFIX" --disable-shared --enable-static --disable-doxygen-doc --disable-dict >/dev/null \
   && make -s -j"$JOBS" -C src >/dev/null && make -s -C src install >/dev/null \
   && make -s -C include install >/dev/null)
}

# The stand-in browser engine's script interpreter: Duktape's one-file distribution (ES5).
build_duktape() {
  local src; src=$(fetch_source duktape "$WORK/duktape")
  mkdir -p "$PREFIX/include/duktape" "$WORK/duktape-obj"
  $TRIPLE-gcc-posix -O2 -std=c99 -c "$src/src/duktape.c" -o "$WORK/duktape-obj/duktape.o"
  $TRIPLE-ar rcs "$PREFIX/lib/libduktape.a" "$WORK/duktape-obj/duktape.o"
  cp "$src"/src/{duktape.h,duk_config.h} "$PREFIX/include/duktape/"
}

build_googletest() {
  cmake -S /usr/src/googletest -B "$WORK/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$WORK/gtest-build" -j"$JOBS" >/dev/null && cmake --install "$WORK/gtest-build" >/dev/null
}

# --- end of recipes ---

build_dependencies() {
  local key; key=$(cache_key)
  PREFIX=$CACHE_ROOT/$key
  if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; return; fi
  log "building dependencies into $PREFIX (one time)"
  rm -rf "$PREFIX"; mkdir -p "$PREFIX"
  WORK=$(mktemp -d); JOBS=$(nproc)
  mkdir -p "$WORK"/{openssl,curl,jsoncpp,zlib,libdatrie,libthai,duktape}
  local step
  for step in openssl curl jsoncpp minizip libdatrie libthai duktape googletest; do
    if ! "build_$step" >"$WORK/$step.log" 2>&1; then
      tail -40 "$WORK/$step.log" >&2; log "building $step failed"; exit 1
    fi
    log "$step done"
  done
  rm -rf "$WORK"
  touch "$PREFIX/.complete"
  echo "$PREFIX"
}

# One build at a time: parallel callers wait, then find the prefix complete.
mkdir -p "$CACHE_ROOT"
exec 9>"$CACHE_ROOT/.lock"
flock 9
install_packages
build_dependencies
