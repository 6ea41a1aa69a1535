#!/bin/sh
# Copies the client doubles into OUT/signed (trailer-signed with the
# development key) and OUT/unsigned, and makes the marker files.
# Usage: sign_doubles.sh ORVSIGN KEYDIR OUT FILES...
set -eu
sign=$1 keys=$2 out=$3
shift 3
rm -rf "$out"
mkdir -p "$out/signed" "$out/unsigned"
for f in "$@"; do
  name=$(basename "$f")
  cp "$f" "$out/unsigned/$name"
  cp "$f" "$out/signed/$name"
  "$sign" sign-pe --key "$keys/trailer-4096.pem" --name "$name" "$out/signed/$name"
done
printf 'enterprise marker\n' > "$out/unsigned/DaviZirU.tpi"
printf 'terminal-management marker\n' > "$out/unsigned/Orvcactus.tpi"
cp "$out/unsigned/DaviZirU.tpi" "$out/signed/DaviZirU.tpi"
cp "$out/unsigned/Orvcactus.tpi" "$out/signed/Orvcactus.tpi"
"$sign" sign-pe --key "$keys/trailer-4096.pem" --name Orvcactus.tpi "$out/signed/Orvcactus.tpi"
# A legacy-signed copy of the version library.
cp "$out/unsigned/Orvver.dll" "$out/legacy_Orvver.dll"
"$sign" sign-legacy --key "$keys/legacy-key0.pem" "$out/legacy_Orvver.dll"
