#!/bin/bash
# CTest's emulator: runs one Windows program in the harness's Wine session.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
env_text=$("$HERE/prefix.sh" env) || exit 1
eval "$env_text"
exec env LC_ALL=zh_CN.UTF-8 wine "$@" </dev/null
