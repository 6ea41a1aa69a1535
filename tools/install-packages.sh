#!/bin/sh
# Installs every Debian package the build, the tests and the demo need;
# with --bench also what the benchmarks measure against (nginx and curl);
# with --fuzz the native fuzzing tools (clang, Debian's libFuzzer for that
# clang's version, and JsonCpp for the build machine).
# Idempotent: a second run only checks that everything is present.
set -eu

PACKAGES="
  make cmake python3 git file
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine64 wine32:i386
  xvfb xauth x11-apps imagemagick librsvg2-bin
  fonts-wqy-microhei fonts-wine python3-fonttools
  gcab cabextract
  googletest
  dpkg-dev locales
  g++ libssl-dev openssl
"
if [ "${1:-}" = "--bench" ]; then
  PACKAGES="$PACKAGES nginx-light curl"
fi

# The major version of the clang that is (or would be) installed.
clang_major() {
  if command -v clang >/dev/null; then
    clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1
  else
    apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' | head -1
  fi
}
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES="$PACKAGES clang libjsoncpp-dev"
  major=$(clang_major)
  [ -n "$major" ] && PACKAGES="$PACKAGES libfuzzer-$major-dev"
fi

missing() {
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# Source packages are needed for the cross-built dependencies.
enable_deb_src() {
  out=/etc/apt/sources.list.d/zz-project-deb-src.sources
  [ -f "$out" ] && return 1
  : > "$out.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$out" ] && continue
    grep -q '^Types:.*deb-src' "$f" && continue
    sed -n '/^Types:/s/.*/Types: deb-src/p;/^Types:/!p' "$f" >> "$out.tmp"
    echo >> "$out.tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/zz-project-deb-src.list || true
  fi
  mv "$out.tmp" "$out"
  return 0
}

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi
if enable_deb_src; then need_update=1; fi

# Wine names files through the C library's locale: the tests' Chinese
# Windows (code page 936) needs zh_CN.UTF-8 to exist on the host.
ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null || true
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
}

todo=$(missing)
if [ -z "$todo" ] && [ "$need_update" = 0 ]; then
  ensure_locale
  echo "packages: all present"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
todo=$(missing)
if [ -n "$todo" ]; then
  echo "packages: installing" $todo
  apt-get install -y -q --no-install-recommends $todo
fi
# The benchmarks start nginx on a loopback port of their own; the
# package's system service is not wanted.
if command -v systemctl >/dev/null && systemctl is-enabled nginx >/dev/null 2>&1; then
  systemctl disable --now nginx >/dev/null 2>&1 || true
fi
ensure_locale
echo "packages: all present"
