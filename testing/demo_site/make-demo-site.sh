#!/bin/sh
# The maker's download site as the demo and the end-to-end runs see it: the
# signed demo client setup as the client package, and a configuration
# cabinet whose signed Setup.ini names that package with its MD5.
# Usage: make-demo-site.sh ORVSIGN KEYDIR MAKE-CABINET CLIENTSETUP CUSTOM_WND PACKAGE_URL OUTDIR
set -eu
sign=$1 keys=$2 cabinet=$3 setup=$4 wnd=$5 url=$6 out=$7
mkdir -p "$out/safe_online" "$out/Orvsafe_ent" "$out/tampered"
cp "$setup" "$out/safe_online/setup.exe"
md5=$(md5sum "$setup" | cut -d' ' -f1)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# The descriptor: the package, its MD5, the installer's own arguments for
# the setup (no SetupParam), and the channel tag.
cat > "$stage/Setup.ini" <<INI
[OrvInstaller]
SlideShowResourceURL=
Product=OrvEnt
from=ent_demo

[OrvEnt]
Name=Orv企业安全云
Pid=ent
Urls=$url
Fid=setup
MD5FileID=$md5
IsBeta=0
INI
# Profile files are read in the system's ANSI code page: the maker writes
# the descriptor for Chinese systems in GBK.
iconv -f UTF-8 -t GBK "$stage/Setup.ini" > "$stage/Setup.gbk" && mv "$stage/Setup.gbk" "$stage/Setup.ini"
"$sign" sign-descriptor --key "$keys/descriptor-key1.pem" --selector 1 "$stage/Setup.ini"
"$cabinet" "$out/Orvsafe_ent/setup.cab" Setup.ini="$stage/Setup.ini" custom_wnd.ini="$wnd"
# The same descriptor naming a package address that answers 404: the
# installer falls back to its built-in address.
mkdir -p "$stage/broken" "$out/broken_url"
sed "s#^Urls=.*#Urls=${url%/safe_online/setup.exe}/missing/setup.exe#" "$stage/Setup.ini" \
  | sed '/^\[Orvsigndata\]/,$d' > "$stage/broken/Setup.ini"
"$sign" sign-descriptor --key "$keys/descriptor-key1.pem" --selector 1 "$stage/broken/Setup.ini"
"$cabinet" "$out/broken_url/setup.cab" Setup.ini="$stage/broken/Setup.ini" custom_wnd.ini="$wnd"
# And one whose MD5 is not the package's: the download is refused and
# retried from the built-in address without an MD5.
mkdir -p "$stage/md5" "$out/wrong_md5"
sed "s#^MD5FileID=.*#MD5FileID=00000000000000000000000000000000#" "$stage/Setup.ini" \
  | sed '/^\[Orvsigndata\]/,$d' > "$stage/md5/Setup.ini"
"$sign" sign-descriptor --key "$keys/descriptor-key1.pem" --selector 1 "$stage/md5/Setup.ini"
"$cabinet" "$out/wrong_md5/setup.cab" Setup.ini="$stage/md5/Setup.ini" custom_wnd.ini="$wnd"
# A package changed after signing: one byte flipped near the end of the
# image (inside the signed part), for the failure run.
cp "$setup" "$out/tampered/setup.exe"
size=$(stat -c %s "$setup")
python3 - "$out/tampered/setup.exe" "$size" <<'PY'
import sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, "r+b") as f:
    f.seek(size // 2)
    b = f.read(1)
    f.seek(size // 2)
    f.write(bytes([b[0] ^ 0xFF]))
PY
# A signed descriptor changed after signing (its channel tag): its signature
# no longer holds, so the installer must not read it.
mkdir -p "$out/tampered_descriptor"
sed 's#^from=ent_demo#from=ent_demx#' "$stage/Setup.ini" > "$stage/tampered.ini"
cmp -s "$stage/Setup.ini" "$stage/tampered.ini" && { echo "descriptor not changed" >&2; exit 1; }
mkdir -p "$stage/tampered_descriptor"
mv "$stage/tampered.ini" "$stage/tampered_descriptor/Setup.ini"
"$cabinet" "$out/tampered_descriptor/setup.cab" Setup.ini="$stage/tampered_descriptor/Setup.ini" \
  custom_wnd.ini="$wnd"
# The package without the maker's signature (its 664-byte trailer cut off)
# and a signed descriptor naming it with its right MD5.
mkdir -p "$out/unsigned" "$stage/unsigned"
size=$(stat -c %s "$setup")
[ "$(tail -c 4 "$setup")" = "=82b" ] || { echo "$setup carries no signature trailer" >&2; exit 1; }
head -c $((size - 664)) "$setup" > "$out/unsigned/setup.exe"
unsigned_md5=$(md5sum "$out/unsigned/setup.exe" | cut -d' ' -f1)
sed "s#^MD5FileID=.*#MD5FileID=$unsigned_md5#" "$stage/Setup.ini" \
  | sed '/^\[Orvsigndata\]/,$d' > "$stage/unsigned/Setup.ini"
"$sign" sign-descriptor --key "$keys/descriptor-key1.pem" --selector 1 "$stage/unsigned/Setup.ini"
"$cabinet" "$out/unsigned/setup.cab" Setup.ini="$stage/unsigned/Setup.ini" custom_wnd.ini="$wnd"
