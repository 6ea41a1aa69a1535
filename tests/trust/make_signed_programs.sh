#!/bin/sh
# Signs copies of the fixture programs with the development keys.
# Usage: make_fixtures.sh ORVSIGN KEYDIR OUTDIR TARGET.exe EMBEDDED.exe
set -eu
sign=$1 keys=$2 out=$3 target=$4 embedded=$5
mkdir -p "$out"
cp "$target" "$out/unsigned.exe"
cp "$target" "$out/trailer_signed.exe"
"$sign" sign-pe --key "$keys/trailer-4096.pem" --name target.exe --time 1700000000 "$out/trailer_signed.exe"
cp "$target" "$out/legacy_signed.exe"
"$sign" sign-legacy --key "$keys/legacy-key2.pem" "$out/legacy_signed.exe"
# Signed by a key the installer does not know.
cp "$target" "$out/foreign_legacy.exe"
"$sign" sign-legacy --key "$keys/descriptor-key0.pem" "$out/foreign_legacy.exe"
cp "$embedded" "$out/embedded_record.exe"
# A plain (non-PE) file with a trailer.
printf 'plain data, not a program\n' > "$out/plain_signed.bin"
"$sign" sign-pe --key "$keys/trailer-4096.pem" --name plain.bin "$out/plain_signed.bin"
