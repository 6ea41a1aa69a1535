#!/bin/sh
# Signed descriptor fixtures made with the development keys.
# Usage: make_fixtures.sh ORVSIGN KEYDIR OUTDIR SETUP.INI
set -eu
sign=$1 keys=$2 out=$3 body=$4
mkdir -p "$out"
make() {  # make NAME KEY SELECTOR [--digestinfo]
  name=$1 key=$2 selector=$3
  shift 3
  cp "$body" "$out/$name"
  "$sign" sign-descriptor --key "$keys/$key" --selector "$selector" "$@" "$out/$name"
}
make key0_sel0.ini descriptor-key0.pem 0
make key1_sel1.ini descriptor-key1.pem 1
make key1_as_sel0.ini descriptor-key1.pem 0
make key0_sel2.ini descriptor-key0.pem 2
make digestinfo.ini descriptor-key0.pem 0 --digestinfo
: > "$out/blockonly.ini"
"$sign" sign-descriptor --key "$keys/descriptor-key1.pem" --selector 1 "$out/blockonly.ini"
cp "$body" "$out/unsigned.ini"
