#!/bin/bash
# The installer's main job as far as this build goes: start the loopback
# installer under Wine (inside the harness's session) and print its exit code.
set -uo pipefail
BUILD=${1:-build}
exe="$BUILD/OrvEntInstaller.exe"
[ -f "$exe" ] || { echo "demo: $exe not built" >&2; exit 1; }
echo "demo: running $exe /S under Wine (display $DISPLAY)"
env LC_ALL=zh_CN.UTF-8 wine "$exe" /S </dev/null >/dev/null 2>&1
code=$?
# Wine reports the Windows exit code modulo 256.
echo "demo: installer exit code $code"
