#!/bin/bash
# The installer's main job: with the endpoint simulator playing the maker's
# servers on 127.0.0.1 (serving the demo site: a signed configuration
# cabinet and the signed demo client setup), the loopback installer runs
# silently under Wine (inside the harness's session) and installs the demo
# client. Prints the exit code, what was installed, whether the client was
# started, the statistics in the order the simulator received them and the
# run log; then removes the demo client again.
set -uo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
exe="$BUILD/OrvEntInstaller.exe"
site="$BUILD/demo-site"
[ -f "$exe" ] || { echo "demo: $exe not built" >&2; exit 1; }
[ -f "$site/Orvsafe_ent/setup.cab" ] || { echo "demo: $site not built" >&2; exit 1; }
state="$BUILD/demo-simulator"
ctl="$ROOT/testing/simulator/simulatorctl"

python3 -B "$ctl" start --config "$BUILD/endpoints.json" --files "$site" \
  --state "$state" --wait 30 >/dev/null || { echo "demo: simulator did not start" >&2; exit 1; }
trap 'python3 -B "$ctl" stop --state "$state" >/dev/null 2>&1' EXIT

app_paths='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\Orvsafe.exe'
client_folder() {
  wine reg query "$app_paths" /v Path /reg:32 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_SZ *//p'
}

# A client left by an earlier demo would make this run an upgrade.
old=$(client_folder)
if [ -n "$old" ]; then
  rm -rf "$(winepath -u "$old" 2>/dev/null)"
  wine reg delete "$app_paths" /f /reg:32 >/dev/null 2>&1
fi

log="$BUILD/demo-run.log"
marker="$BUILD/demo-client-started.txt"
rm -f "$log" "$marker"
winlog=$(winepath -w "$log" 2>/dev/null)
echo "demo: running $exe /S /log=$winlog under Wine (display $DISPLAY)"
started=$(date +%s)
env LC_ALL=zh_CN.UTF-8 ORV_DOUBLE_MARKER="$(winepath -w "$marker")" \
  wine "$exe" /S "/log=$winlog" </dev/null >/dev/null 2>&1
code=$?
# Wine reports the Windows exit code modulo 256.
echo "demo: installer exit code $code after $(( $(date +%s) - started )) s"

folder=$(client_folder)
if [ -n "$folder" ]; then
  echo "demo: client installed in $folder (App Paths\\Orvsafe.exe, value Path)"
  ls "$(winepath -u "$folder")" | sed 's/^/   /'
else
  echo "demo: no client installed"
fi
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -f "$marker" ] && break; sleep 1; done
if [ -f "$marker" ]; then
  echo "demo: the installed client was started with: $(cat "$marker")"
else
  echo "demo: the installed client was not started"
fi

sleep 1
echo "demo: statistics the maker's endpoint received, in order:"
python3 - "$BUILD/endpoints.json" <<'PY'
import json, sys, urllib.request
port = json.load(open(sys.argv[1]))["http_port"]
with urllib.request.urlopen(f"http://127.0.0.1:{port}/__sim/requests?kind=stats", timeout=10) as r:
    for record in json.load(r):
        print("  ", record["target"])
PY
echo "demo: the run log ($log):"
[ -f "$log" ] && sed 's/^/   /' "$log"

# Leave the prefix as it was: no demo client.
if [ -n "$folder" ]; then
  rm -rf "$(winepath -u "$folder")"
  wine reg delete "$app_paths" /f /reg:32 >/dev/null 2>&1
fi
[ "$code" -eq 0 ]
