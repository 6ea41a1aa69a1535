#!/bin/bash
# The Wine world the tests run in: a Chinese Windows (code page 936, CJK
# fonts under the names Chinese programs ask for), no drive mapped to the
# host's root folder, a private Xvfb display and a persistent wineserver.
# The project folder (with the build tree) is drive P:, a network drive, so
# that code walking the fixed drives never touches it.
#
#   prefix.sh start    make the template prefix once, copy it to a fresh
#                      session prefix, start Xvfb and the wineserver
#   prefix.sh stop     stop the wineserver and Xvfb of the session
#   prefix.sh env      print the session's environment (for sourcing)
#   prefix.sh run CMD  start, run CMD in the session, stop; CMD's exit code
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
CACHE_ROOT=${ORV_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/orv-installer}
# Raise TEMPLATE_VERSION when make_template changes what it builds.
TEMPLATE_VERSION=2
KEY=$( (echo "$TEMPLATE_VERSION"; cat "$HERE/prefix.reg.txt" "$HERE/make-yahei.py") | sha256sum | cut -c1-12)
TEMPLATE="$CACHE_ROOT/wine-template-$KEY"
# ORV_WINE_SESSION names another session folder, for a second harness at once.
SESSION=${ORV_WINE_SESSION:-$CACHE_ROOT/wine-session}
STATE="$SESSION/session.env"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
die() { echo "wine harness: $*" >&2; exit 1; }

check_tools() {
  local missing=""
  for tool in wine wineserver Xvfb; do
    command -v "$tool" >/dev/null || missing="$missing $tool"
  done
  [ -z "$missing" ] || die "missing$missing (run tools/install-packages.sh)"
  dpkg --print-foreign-architectures | grep -qx i386 \
    || die "the i386 architecture is not enabled (run tools/install-packages.sh)"
  dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "ok installed" \
    || die "wine32:i386 is not installed; 32-bit programs cannot run (run tools/install-packages.sh)"
  [ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ] \
    || die "fonts-wqy-microhei is not installed; Chinese text would show as boxes"
  /usr/bin/python3 -c "import fontTools" 2>/dev/null \
    || die "python3-fonttools is not installed (run tools/install-packages.sh)"
}

# Wine takes the ANSI code page (936) from the locale variables.
quiet() { env LC_ALL=zh_CN.UTF-8 "$@" </dev/null >/dev/null 2>&1; }

make_template() {
  [ -f "$TEMPLATE/.complete" ] && return 0
  echo "wine harness: creating prefix $TEMPLATE"
  rm -rf "$CACHE_ROOT"/wine-template-*
  mkdir -p "$TEMPLATE"
  WINEPREFIX="$TEMPLATE" quiet wineboot --init || die "wineboot --init failed for $TEMPLATE"
  WINEPREFIX="$TEMPLATE" quiet wineserver -w
  # Wine maps Z: to the host's root folder; tests that walk fixed drives and
  # create folders must never reach it.
  rm -f "$TEMPLATE/dosdevices/z:"
  mkdir -p "$TEMPLATE/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$TEMPLATE/drive_c/windows/Fonts/" 2>/dev/null || true
  /usr/bin/python3 "$HERE/make-yahei.py" /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
    "$TEMPLATE/drive_c/windows/Fonts/msyh.ttf" || die "the 微软雅黑 face could not be made"
  # regedit wants UTF-16LE with a byte-order mark.
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$HERE/prefix.reg.txt"; } \
    > "$TEMPLATE/drive_c/prefix.reg"
  # The 64-bit registry editor: the 32-bit one would put the drive types
  # under Wow6432Node, where Wine does not look for them.
  WINEPREFIX="$TEMPLATE" quiet /usr/lib/wine/wine64 regedit /S 'C:\prefix.reg' || true
  rm -f "$TEMPLATE/drive_c/prefix.reg"
  WINEPREFIX="$TEMPLATE" quiet wineserver -w
  grep -q 'WenQuanYi' "$TEMPLATE/system.reg" || die "font substitutes were not stored in the prefix"
  grep -q '^\[Software\\\\Wine\\\\Drives\]' "$TEMPLATE/system.reg" \
    || die "the drive type of P: was not stored in the prefix"
  [ -e "$TEMPLATE/dosdevices/z:" ] && die "drive Z: is still mapped"
  touch "$TEMPLATE/.complete"
}

free_display() {
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return 0; }
  done
  return 1
}

start() {
  check_tools
  [ -f "$STATE" ] && stop
  make_template
  rm -rf "$SESSION"
  mkdir -p "$SESSION"
  cp -a "$TEMPLATE" "$SESSION/prefix"
  ln -s "$ROOT" "$SESSION/prefix/dosdevices/p:"
  local n
  n=$(free_display) || die "no free X display number"
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$SESSION/xvfb.log" 2>&1 &
  local xpid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 $xpid 2>/dev/null || die "Xvfb did not start: $(cat "$SESSION/xvfb.log")"
    sleep 0.1
  done
  cat > "$STATE" <<EOS
export WINEPREFIX="$SESSION/prefix"
export DISPLAY=":$n"
export ORV_XVFB_PID=$xpid
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
EOS
  # shellcheck disable=SC1090
  . "$STATE"
  # A persistent wineserver, warmed up with every standard handle redirected:
  # Wine's service processes inherit the first program's handles and would
  # otherwise hold a test's output pipe open.
  quiet wineserver -p
  quiet wine cmd /c exit || die "wine cannot run a program in $WINEPREFIX"
  echo "wine harness: prefix $WINEPREFIX, display $DISPLAY"
}

stop() {
  [ -f "$STATE" ] || return 0
  # shellcheck disable=SC1090
  . "$STATE"
  quiet wineserver -k || true
  kill "$ORV_XVFB_PID" 2>/dev/null || true
  rm -f "$STATE"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env) [ -f "$STATE" ] && cat "$STATE" || die "no session (run '$0 start')" ;;
  run)
    shift
    start
    set +e
    (. "$STATE"; "$@")
    rc=$?
    set -e
    stop
    exit $rc
    ;;
  *) echo "usage: $0 start|stop|env|run CMD..." >&2; exit 2 ;;
esac
