#!/bin/bash
# The installer's main job, three times, with the endpoint simulator playing
# the maker's servers on 127.0.0.1 (serving the demo site: a signed
# configuration cabinet and the signed demo client setup), under Wine inside
# the harness's session:
#   1. interactive  a user agrees and installs with real mouse clicks; the
#                   download shows in the web-style frame, the demo client
#                   setup reports its progress, the client is started
#   2. silent       /S, no window at all
#   3. failure      the package was changed after signing: the finish page,
#                   left with its exit button
# For each run: pictures of every page it passed (BUILD/demo/<run>/), the
# exit code, what is installed, whether the client was started, the
# statistics in the order the simulator received them, and the run log's
# path. The demo client is removed after each run; the simulator is stopped
# at the end.
set -uo pipefail
BUILD=${1:-build}
# A second argument may name the runs to do (default: all three).
ROOT=$(cd "$(dirname "$0")/.." && pwd)
exe="$BUILD/OrvEntInstaller.exe"
driver="$BUILD/testing/demo/demo_driver.exe"
site="$BUILD/demo-site"
for need in "$exe" "$driver" "$site/Orvsafe_ent/setup.cab"; do
  [ -e "$need" ] || { echo "demo: $need not built" >&2; exit 1; }
done
state="$BUILD/demo-simulator"
ctl="$ROOT/testing/simulator/simulatorctl"
out="$BUILD/demo"
rm -rf "$out"
mkdir -p "$out"
demo_started=$(date +%s)

python3 -B "$ctl" start --config "$BUILD/endpoints.json" --files "$site" \
  --state "$state" --wait 30 >/dev/null || { echo "demo: simulator did not start" >&2; exit 1; }
trap 'python3 -B "$ctl" stop --state "$state" >/dev/null 2>&1' EXIT
port=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["http_port"])' "$BUILD/endpoints.json")
control() {
  python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=10).read()' \
    "http://127.0.0.1:$port/__sim/$1" || echo "demo: the simulator refused $1" >&2
}

app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Orvsafe.exe'
client_folder() {
  wine reg query "$app_paths" /v Path /reg:32 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_SZ *//p'
}
remove_client() {
  local folder
  folder=$(client_folder)
  [ -n "$folder" ] || return 0
  rm -rf "$(winepath -u "$folder" 2>/dev/null)"
  wine reg delete "$app_paths" /f /reg:32 >/dev/null 2>&1
}

# photographer FOLDER: answers the driver's requests for pictures until
# FOLDER/stop appears.
photographer() {
  local folder=$1 request x y w h
  until [ -e "$folder/stop" ]; do
    for request in "$folder"/*.req; do
      [ -e "$request" ] && [ ! -e "$request.done" ] || continue
      read -r x y w h < "$request"
      import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage \
        "PNG24:${request%.req}.png" 2>/dev/null
      touch "$request.done"
    done
    sleep 0.1
  done
}

statistics() {
  python3 - "$port" <<'PY'
import json, sys, urllib.request
url = f"http://127.0.0.1:{sys.argv[1]}/__sim/requests?kind=stats"
with urllib.request.urlopen(url, timeout=10) as r:
    for record in json.load(r):
        print("   ", record["target"])
PY
}

# run NAME MODE EXPECTED SCRIPT ARGUMENTS...: one installation; MODE is
# install, failure or silent, EXPECTED the exit code it should end with,
# SCRIPT a function that scripts the simulator for it.
failed=0
run() {
  local name=$1 mode=$2 expected=$3 script=$4
  shift 4
  local folder="$out/$name" log code started
  mkdir -p "$folder"
  log="$folder/run.log"
  local marker="$folder/client-started.txt"
  remove_client   # a client left by an earlier run would make this an upgrade
  control reset
  "$script"
  local winlog winmarker
  winlog=$(winepath -w "$log" 2>/dev/null)
  winmarker=$(winepath -w "$marker" 2>/dev/null)
  echo
  echo "== demo: $name run =="
  started=$(date +%s)
  if [ "$mode" = silent ]; then
    echo "demo: $exe $* /log=$winlog"
    env LC_ALL=zh_CN.UTF-8 ORV_DOUBLE_MARKER="$winmarker" \
      wine "$exe" "$@" "/log=$winlog" </dev/null >/dev/null 2>&1
    code=$?
  else
    echo "demo: $exe $* /log=$winlog, driven by mouse clicks"
    photographer "$folder" &
    local photographer_pid=$!
    env LC_ALL=zh_CN.UTF-8 ORV_DOUBLE_MARKER="$winmarker" \
      ORV_CLIENT_SETUP_SWITCHES=/TestStepDelay=700 \
      wine "$driver" "$mode" "$(winepath -w "$folder")" "$(winepath -w "$exe")" "$@" \
      "/log=$winlog" </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^driver: /demo: /p'
    code=${PIPESTATUS[0]}
    touch "$folder/stop"
    wait "$photographer_pid"
    rm -f "$folder"/*.req "$folder"/*.req.done "$folder/stop"
  fi
  # Wine reports the Windows exit code modulo 256.
  echo "demo: installer exit code $code after $(( $(date +%s) - started )) s (expected $expected)"
  [ "$code" -eq "$expected" ] || failed=1

  local installed
  installed=$(client_folder)
  if [ -n "$installed" ]; then
    echo "demo: client installed in $installed (App Paths\\Orvsafe.exe, value Path):"
    ls "$(winepath -u "$installed")" | sed 's/^/    /'
  else
    echo "demo: no client installed"
  fi
  if [ "$expected" -eq 0 ]; then
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -f "$marker" ] && break; sleep 1; done
  fi
  if [ -f "$marker" ]; then
    echo "demo: the installed client was started with: $(cat "$marker")"
  else
    echo "demo: the installed client was not started"
  fi
  sleep 1
  echo "demo: statistics the maker's endpoint received, in order:"
  statistics
  local pictures
  pictures=$(ls "$folder"/*.png 2>/dev/null)
  if [ -n "$pictures" ]; then
    echo "demo: pages passed, photographed:"
    echo "$pictures" | sed 's/^/    /'
  else
    echo "demo: no window was shown"
  fi
  echo "demo: run log: $log ($(wc -l < "$log" 2>/dev/null || echo 0) lines)"
  remove_client
}

# The package arrives at 64 KB/s, so the frame's progress can be seen (the
# demo setup takes 0.7 s a step, so its progress can too).
slow_package() {
  control "route?path=/safe_online/setup.exe&fault=trickle&rate=65536"
}
as_served() { :; }
tampered_package() {
  control "route?path=/safe_online/setup.exe&file=$(realpath "$site/tampered/setup.exe")&fault=trickle&rate=65536"
}

only=${2:-interactive silent failure}
for name in $only; do
  case $name in
    interactive) run interactive install 0 slow_package ;;
    silent) run silent silent 0 as_served /S ;;
    failure) run failure failure 1 tampered_package ;;
  esac
done
echo
echo "demo: done in $(( $(date +%s) - demo_started )) s; pictures and logs in $out"
[ "$failed" -eq 0 ]
