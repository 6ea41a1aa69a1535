#!/bin/sh
# Packs files into an MSZIP cabinet under chosen member names.
# Usage: make-cabinet.sh OUT.cab MEMBER=SOURCE [MEMBER=SOURCE ...]
# MEMBER may name sub-folders with "/" (stored as "\" in the cabinet).
set -eu
out=$1
shift
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
members=""
for pair in "$@"; do
  member=${pair%%=*}
  source=${pair#*=}
  [ -f "$source" ] || { echo "make-cabinet: $source missing" >&2; exit 1; }
  mkdir -p "$stage/$(dirname "$member")"
  cp "$source" "$stage/$member"
  members="$members $member"
done
rm -f "$out.tmp"
(cd "$stage" && gcab -c -z "$out.tmp" $members)
mv "$out.tmp" "$out"
