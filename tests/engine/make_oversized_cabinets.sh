#!/bin/sh
# Configuration cabinets that unpack to more than a configuration cabinet
# ever holds; each carries a correctly signed Setup.ini.
# Usage: make_oversized_cabinets.sh MAKE_CABINET SIGNED_INI WND_INI OUT_DIR
set -eu
cab=$1
ini=$2
wnd=$3
out=$4
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# One member of 2 MiB.
head -c 2097152 /dev/zero | tr '\0' 'a' > "$stage/huge.ini"
"$cab" "$out/config_huge_member.cab" Setup.ini="$ini" custom_wnd.ini="$stage/huge.ini"

# Members of 900 KiB each: every one small enough, together too large.
head -c 921600 /dev/zero | tr '\0' 'b' > "$stage/part.ini"
"$cab" "$out/config_large_total.cab" Setup.ini="$ini" custom_wnd.ini="$wnd" \
  p1.ini="$stage/part.ini" p2.ini="$stage/part.ini" p3.ini="$stage/part.ini" \
  p4.ini="$stage/part.ini" p5.ini="$stage/part.ini"

# Many tiny members.
printf 'x\n' > "$stage/tiny.ini"
set -- Setup.ini="$ini" custom_wnd.ini="$wnd"
i=0
while [ $i -lt 64 ]; do
  set -- "$@" "many/m$i.ini=$stage/tiny.ini"
  i=$((i + 1))
done
"$cab" "$out/config_many_members.cab" "$@"
