#!/bin/bash
# CTest's emulator: runs one Windows program in the harness's Wine session.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
env_text=$("$HERE/prefix.sh" env) || exit 1
eval "$env_text"
# A test may ask Wine to prefer libraries found beside a program for some
# names, as Windows does for any library that is not a known DLL. Wine takes
# this from the environment its processes start with, not from one a Windows
# program sets for its child.
if [ -n "${ORV_WINE_DLL_OVERRIDES:-}" ]; then
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$ORV_WINE_DLL_OVERRIDES"
fi
exec env LC_ALL=zh_CN.UTF-8 wine "$@" </dev/null
