#!/bin/bash
# The installer's main job as far as this build goes: with the endpoint
# simulator playing the maker's servers on 127.0.0.1, start the loopback
# installer silently under Wine (inside the harness's session), print its
# exit code and what its statistics reported.
set -uo pipefail
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
exe="$BUILD/OrvEntInstaller.exe"
[ -f "$exe" ] || { echo "demo: $exe not built" >&2; exit 1; }
state="$BUILD/demo-simulator"
ctl="$ROOT/testing/simulator/simulatorctl"

python3 -B "$ctl" start --config "$BUILD/endpoints.json" --files "$BUILD/simulator-files" \
  --state "$state" --wait 30 >/dev/null || { echo "demo: simulator did not start" >&2; exit 1; }
trap 'python3 -B "$ctl" stop --state "$state" >/dev/null 2>&1' EXIT

log="$BUILD/demo-run.log"
rm -f "$log"
winlog=$(winepath -w "$log" 2>/dev/null)
echo "demo: running $exe /S /log=$winlog under Wine (display $DISPLAY)"
env LC_ALL=zh_CN.UTF-8 wine "$exe" /S "/log=$winlog" </dev/null >/dev/null 2>&1
code=$?
# Wine reports the Windows exit code modulo 256.
echo "demo: installer exit code $code"
sleep 1
echo "demo: statistics the maker's endpoint received:"
python3 - "$BUILD/endpoints.json" <<'PY'
import json, sys, urllib.request
port = json.load(open(sys.argv[1]))["http_port"]
with urllib.request.urlopen(f"http://127.0.0.1:{port}/__sim/requests?kind=stats", timeout=10) as r:
    for record in json.load(r):
        print("  ", record["target"])
PY
echo "demo: the run log ($log):"
[ -f "$log" ] && sed 's/^/   /' "$log"
exit 0
