#!/bin/bash
# Photographs each scene of the control gallery under Wine (inside the
# harness's session, on its virtual display) into BUILD/screenshots/, then
# checks the few pixels that show real faults.
set -uo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
exe="$BUILD/testing/screenshots/ui_gallery.exe"
[ -f "$exe" ] || { echo "screenshots: $exe not built" >&2; exit 1; }
out="$BUILD/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

scenes="message confirm alternative buttons progress shadow shadow-composed features3 features6
        start start-invalid start-used start-upgrade download download-end finish-5001 finish-5002 finish-5003
        frame-download frame-nearly frame-finished box-1 box-2 box-3"
sites_scenes="sites-frame sites-frame-end sites-box-update sites-box-privacy sites-box-exit"
failed=0
# shoot EXE SCENE: runs the scene and photographs the rectangle it reports.
shoot() {
  local program=$1 scene=$2
  ready="$work/$scene.ready"
  winready=$(winepath -w "$ready" 2>/dev/null)
  env LC_ALL=zh_CN.UTF-8 wine "$program" "$scene" "$winready" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    [ -s "$ready" ] && break
    sleep 0.1
  done
  if [ ! -s "$ready" ]; then
    echo "screenshots: $scene was never drawn" >&2
    failed=1
  else
    read -r x y w h < "$ready"
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "PNG24:$out/$scene.png"
    echo "screenshots: $out/$scene.png (${w}x${h})"
  fi
  touch "$ready.done"
  wait "$pid" 2>/dev/null
}
for scene in $scenes; do shoot "$exe" "$scene"; done
# The windows our UI library builds from the carried skin.
sites_exe="$BUILD/testing/screenshots/sites_gallery.exe"
for scene in $sites_scenes; do shoot "$sites_exe" "$scene"; done
[ "$failed" = 0 ] || exit 1
exec python3 "$ROOT/testing/screenshots/check-pixels.py" "$out"
