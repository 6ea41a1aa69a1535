#!/bin/bash
# Cross-builds the third-party libraries the installer links (OpenSSL's
# libcrypto, libcurl with Schannel, JsonCpp; pugixml, zlib and its minizip
# reader for the UI library) and GoogleTest for i686 mingw,
# from Debian's source packages, into a versioned cache outside the tree.
# A second run finds the cache and only prints where it is.
#
# Usage: tools/build-deps.sh            build (or find) the cache
#        tools/build-deps.sh --print    print the cache folder only
set -euo pipefail

OPENSSL_SRC="openssl=3.0.17-1~deb12u2"
CURL_SRC="curl=7.88.1-10+deb12u15"
JSONCPP_SRC="libjsoncpp=1.9.5-4"
PUGIXML_SRC="pugixml=1.13-0.2"
ZLIB_SRC="zlib=1:1.2.13.dfsg-1"

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
HOST=i686-w64-mingw32
CACHE_ROOT=${ORV_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/orv-installer}
# The cache key covers this script and the toolchain file, so a change to
# either builds a fresh cache next to the old one.
KEY=$(cat "$0" "$ROOT/cmake/mingw-i686.cmake" | sha256sum | cut -c1-12)
PREFIX="$CACHE_ROOT/deps-$KEY"

if [ "${1:-}" = "--print" ]; then echo "$PREFIX"; exit 0; fi

if [ -f "$PREFIX/.complete" ]; then
  echo "deps: cached in $PREFIX"
  cat "$PREFIX/versions.txt"
  exit 0
fi

JOBS=$(nproc)
WORK="$CACHE_ROOT/work-$KEY"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/src" "$PREFIX/include" "$PREFIX/lib"
: > "$PREFIX/versions.txt"

SIZE_FLAGS="-Os -ffunction-sections -fdata-sections"
# Windows XP is the oldest target: the libraries must not pick Vista-only
# functions (slim reader/writer locks, BCryptGenRandom, inet_pton, ...).
XP_FLAGS="-D_WIN32_WINNT=0x0501 -DWINVER=0x0501"
LOG="$WORK/build.log"

# Runs a build command with its output in the log; shows the log's end when
# the command fails.
logged() {
  if ! "$@" >>"$LOG" 2>&1; then
    echo "deps: failed: $*" >&2
    tail -40 "$LOG" >&2
    exit 1
  fi
}

# Fetches a pinned source package; applies Debian's patches when the whole
# source package arrives, otherwise builds from the upstream tarball.
fetch() {
  local spec=$1 name=${1%%=*} ver=${1#*=}
  local dir="$WORK/src/$name"
  mkdir -p "$dir" && cd "$dir"
  apt-get source --download-only "$spec" >/dev/null 2>&1 \
    || apt-get source --download-only "$name" >/dev/null 2>&1 || true
  local dsc
  dsc=$(ls ./*.dsc 2>/dev/null | head -1 || true)
  if [ -n "$dsc" ] && dpkg-source --no-check -x "$dsc" tree >/dev/null 2>&1; then
    echo "$name $(basename "$dsc" .dsc | sed 's/^[^_]*_//') (Debian source, patched)" >> "$PREFIX/versions.txt"
  else
    local orig
    orig=$(ls ./*.orig.tar.* | grep -v '\.asc$' | head -1)
    [ -n "$orig" ] || { echo "deps: no source for $spec" >&2; exit 1; }
    mkdir -p tree && tar xf "$orig" -C tree --strip-components=1
    echo "$name $(basename "$orig" | sed 's/^[^_]*_//;s/\.orig.*//') (upstream tarball)" >> "$PREFIX/versions.txt"
  fi
  SRC="$dir/tree"
}

build_openssl() {
  fetch "$OPENSSL_SRC"
  cd "$SRC"
  # Debian's pic.patch makes the x86 assembly ELF-only (.hidden, GOT
  # references), which the COFF assembler refuses; the Windows build takes
  # the upstream assembly. With it the hashes run at the speed of the native
  # tools (the C fallback is two to seven times slower on large packages).
  if [ -f debian/patches/pic.patch ]; then
    patch -R -p1 -s -i debian/patches/pic.patch
  fi
  # libcrypto only, with MD5, SHA-256, AES, RSA and Base64; everything the
  # installer does not use is configured out for size.
  logged ./Configure mingw --cross-compile-prefix=$HOST- --prefix="$PREFIX" \
    no-shared no-tests no-bulk no-legacy no-module no-dso no-engine \
    no-ssl no-tls no-dtls no-sock no-err no-autoload-config no-async \
    no-ec no-dh no-dsa no-des no-md4 no-mdc2 no-rmd160 no-whirlpool \
    no-sm2 no-sm3 no-sm4 no-idea no-seed no-rc2 no-rc4 no-rc5 no-bf \
    no-cast no-camellia no-aria no-chacha no-poly1305 no-blake2 no-siphash \
    no-siv no-ocb no-cmac no-scrypt no-srp no-cms no-cmp no-ts no-ocsp \
    no-ct no-rfc3779 no-ui-console no-filenames no-stdio \
    -DOPENSSL_SMALL_FOOTPRINT $XP_FLAGS $SIZE_FLAGS
  logged make -j"$JOBS" build_generated
  logged make -j"$JOBS" libcrypto.a
  cp libcrypto.a "$PREFIX/lib/"
  mkdir -p "$PREFIX/include/openssl"
  cp include/openssl/*.h "$PREFIX/include/openssl/"
}

build_curl() {
  fetch "$CURL_SRC"
  cd "$SRC"
  [ -x configure ] || logged autoreconf -fi
  # HTTP and HTTPS only, TLS by Windows' own Schannel.
  logged env CFLAGS="$SIZE_FLAGS" CPPFLAGS="$XP_FLAGS" ./configure --host=$HOST --prefix="$PREFIX" \
    --disable-shared --enable-static --with-schannel --without-openssl \
    --without-zlib --without-brotli --without-zstd --without-libpsl \
    --without-libidn2 --without-nghttp2 --without-libssh2 --without-librtmp \
    --disable-ftp --disable-file --disable-ldap --disable-ldaps \
    --disable-rtsp --disable-dict --disable-telnet --disable-tftp \
    --disable-pop3 --disable-imap --disable-smb --disable-smtp \
    --disable-gopher --disable-mqtt --disable-manual --disable-docs \
    --disable-ntlm --disable-kerberos-auth --disable-negotiate-auth \
    --disable-alt-svc --disable-hsts --disable-doh --disable-netrc \
    --disable-websockets --disable-unix-sockets --disable-aws \
    --disable-verbose --disable-libcurl-option --disable-ipv6 \
    --disable-threaded-resolver
  logged make -j"$JOBS" -C lib
  logged make -C lib install
  logged make -C include install
}

cmake_cross() {
  logged cmake -S "$1" -B "$2" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_CXX_FLAGS="$SIZE_FLAGS $XP_FLAGS" "${@:3}"
  logged cmake --build "$2" -j"$JOBS"
  logged cmake --install "$2"
}

build_jsoncpp() {
  fetch "$JSONCPP_SRC"
  cmake_cross "$SRC" "$WORK/jsoncpp-build" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DJSONCPP_WITH_CMAKE_PACKAGE=OFF
}

build_pugixml() {
  fetch "$PUGIXML_SRC"
  cmake_cross "$SRC" "$WORK/pugixml-build" \
    -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
}

# zlib and minizip's reader (unzip.c, ioapi.c) compiled file by file: the
# Debian source carries no Windows makefile, and only the static library is
# wanted. Decryption is configured out.
build_zlib() {
  fetch "$ZLIB_SRC"
  cd "$SRC"
  local cc="$HOST-gcc $SIZE_FLAGS $XP_FLAGS"
  local zobjs="adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil"
  mkdir -p "$WORK/zlib-obj"
  for f in $zobjs; do
    logged $cc -c "$f.c" -o "$WORK/zlib-obj/$f.o"
  done
  logged $HOST-ar rcs "$PREFIX/lib/libz.a" "$WORK"/zlib-obj/*.o
  cp zlib.h zconf.h "$PREFIX/include/"
  mkdir -p "$WORK/minizip-obj" "$PREFIX/include/minizip"
  for f in unzip ioapi; do
    logged $cc -DNOUNCRYPT -I. -c "contrib/minizip/$f.c" -o "$WORK/minizip-obj/$f.o"
  done
  logged $HOST-ar rcs "$PREFIX/lib/libminizip.a" "$WORK"/minizip-obj/*.o
  cp contrib/minizip/unzip.h contrib/minizip/ioapi.h "$PREFIX/include/minizip/"
}

build_googletest() {
  local src=/usr/src/googletest
  [ -f $src/CMakeLists.txt ] || { echo "deps: $src missing (package googletest)" >&2; exit 1; }
  cmake_cross "$src" "$WORK/gtest-build" -Dgtest_disable_pthreads=OFF \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=""
  echo "googletest $(dpkg-query -W -f='${Version}' googletest) (Debian /usr/src)" >> "$PREFIX/versions.txt"
}

step() {
  local t0=$SECONDS
  echo "deps: building $1 ..."
  "build_$1"
  echo "deps: $1 done in $((SECONDS - t0)) s"
}

step openssl
step curl
step jsoncpp
step pugixml
step zlib
step googletest
rm -rf "$WORK"
touch "$PREFIX/.complete"
# Caches of earlier versions of this script are not used again; ones a
# build elsewhere may still be using are left for a later run.
find "$CACHE_ROOT" -maxdepth 1 \( -name 'deps-*' -o -name 'work-*' \) \
  ! -name "deps-$KEY" -mmin +120 -exec rm -rf {} + 2>/dev/null || true
echo "deps: built into $PREFIX"
cat "$PREFIX/versions.txt"
