#!/usr/bin/env python3
"""Makes the cabinet fixtures of the extraction tests in OUTDIR.

  tree/                    the files the gcab cabinets hold
  gcab_mszip.cab           tree/ by gcab, MSZIP
  gcab_stored.cab          tree/ by gcab, uncompressed
  hostile.cab              names that point out of the target folder
  names.cab                UTF-8 and code page 1252 names
  attributes.cab           attributes and times of members
  corrupt_block.cab        a data block that does not match its size
  unknown_compression.cab  a folder of an unknown compression type
  part1.cab, part2.cab     a split set with a member spanning both parts
  loop.cab                 a "set" whose next part is itself
  hostile_set/             HOSTILE_COUNT seeded hostile cabinets and their
                           manifest (hostile_set.py)
  expected/<case>/         what extracting <case>.cab (part1.cab for
                           "split") must leave in the target folder

Usage: make_fixtures.py OUTDIR
"""
import os
import random
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cabwriter as cw  # noqa: E402
import hostile_set  # noqa: E402

HOSTILE_SEED = 20261213
HOSTILE_COUNT = 240

# Members of the gcab cabinets, in the order they are stored, and sizes.
TREE = [("readme.txt", 300), ("empty.dat", 0), ("d1/one.txt", 1000),
        ("d1/d2/big.bin", 150000), ("d1/d2/two.txt", 40000), ("x/y/z/three.txt", 77)]


def content(name, size):
    """Half text, half noise: compressible, yet never the same twice."""
    rng = random.Random(name)
    text = ("%s: the quick brown fox jumps over the lazy dog\r\n" % name).encode()
    noise = bytes(rng.getrandbits(8) for _ in range(size // 2))
    return (text * (size // (2 * len(text)) + 1))[: size - len(noise)] + noise


def write_files(folder, files):
    """files: (relative path with "/", content)."""
    os.makedirs(folder, exist_ok=True)
    for name, data in files:
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def member_files(members):
    """Where members land: their decoded names with "/" separators."""
    def name(m):
        text = m.name.decode("utf-8" if m.attribs & cw.ATTR_NAME_IS_UTF else "cp1252")
        return text.replace("\\", "/")
    return [(name(m), m.data) for m in members]


def gcab(out, cabinet, *options):
    subprocess.run(["gcab", "-c", *options, os.path.join(out, cabinet),
                    *(name for name, _ in TREE)],
                   cwd=os.path.join(out, "tree"), check=True)


def hostile():
    names = [b"good.txt", b"..\\escape-1.txt", b"a\\..\\..\\escape-2.txt",
             b"C:\\orv-cab-escape-3.txt", b"\\orv-cab-escape-4.txt",
             b"\\\\127.0.0.1\\share\\escape-5.txt", b"sub/../../escape-6.txt",
             b"/orv-cab-escape-7.txt", b"sub\\...\\escape-8.txt", b"sub/ok.txt",
             b"sub\\..\\inside.txt", b"nul.txt", b"C:orv-cab-escape-9.txt"]
    members = [cw.Member(n, b"member " + n) for n in names]
    kept = [m for m in members if m.name in (b"good.txt", b"sub/ok.txt")]
    return cw.simple_cabinet(members), member_files(kept)


def names():
    members = [
        cw.Member("Grüße/文件.txt".encode("utf-8"), b"utf-8 name",
                  cw.ATTR_ARCHIVE | cw.ATTR_NAME_IS_UTF),
        cw.Member("café €.txt".encode("cp1252"), b"code page 1252 name"),
        cw.Member(b"plain.txt", b"plain name"),
    ]
    return cw.simple_cabinet(members), member_files(members)


def attributes():
    late = dict(date=cw.dos_date(2010, 11, 12), time=cw.dos_time(13, 14, 16))
    members = [
        cw.Member(b"normal.txt", b"normal", 0),
        cw.Member(b"readonly.txt", b"read-only", cw.ATTR_READONLY | cw.ATTR_ARCHIVE),
        cw.Member(b"hidden.txt", b"hidden", cw.ATTR_HIDDEN),
        cw.Member(b"system.txt", b"system", cw.ATTR_SYSTEM | cw.ATTR_ARCHIVE),
        cw.Member(b"exec.txt", b"exec flag", cw.ATTR_EXEC | cw.ATTR_ARCHIVE),
        cw.Member(b"utc.txt", b"utc time", cw.ATTR_ARCHIVE | cw.ATTR_TIME_IS_UTC, **late),
        cw.Member(b"local.txt", b"local time", cw.ATTR_ARCHIVE, **late),
    ]
    return cw.simple_cabinet(members), member_files(members)


def corrupt_block():
    """The second block claims one byte more than it holds."""
    ok = cw.Member(b"ok.txt", b"complete member")
    big = cw.Member(b"big.bin", content("big", 40000))
    blocks = cw.blocks_of(ok.data + big.data)
    stored, size = blocks[1]
    blocks[1] = (stored, size + 1)
    entries = [cw.Entry(ok, 0, 0), cw.Entry(big, 0, len(ok.data))]
    return cw.cabinet([cw.Folder(blocks)], entries), member_files([ok])


def unknown_compression():
    member = cw.Member(b"member.bin", content("unknown", 5000))
    cabinet = cw.cabinet([cw.Folder(cw.blocks_of(member.data), compression=7)],
                         [cw.Entry(member, 0, 0)])
    return cabinet, []


def split():
    first = [cw.Member(b"first.txt", content("first", 20000))]
    spanning = cw.Member(b"span/spanning.bin", content("spanning", 50000))
    second = [cw.Member(b"second/second.txt", content("second", 3000))]
    parts = cw.split_set(first, spanning, second, (b"part1.cab", b"part2.cab"))
    return parts, member_files(first + [spanning] + second)


def loop():
    members = [cw.Member(b"again.txt", b"again")]
    cabinet = cw.simple_cabinet(members, set_id=7, index=0, next_=(b"loop.cab", b"disk"))
    return cabinet, member_files(members)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    tree = [(name, content(name, size)) for name, size in TREE]
    write_files(os.path.join(out, "tree"), tree)
    gcab(out, "gcab_mszip.cab", "-z")
    gcab(out, "gcab_stored.cab")
    for case in (hostile, names, attributes, corrupt_block, unknown_compression, loop):
        cabinet, expected = case()
        with open(os.path.join(out, case.__name__ + ".cab"), "wb") as f:
            f.write(cabinet)
        write_files(os.path.join(out, "expected", case.__name__), expected)
    parts, expected = split()
    for number, part in enumerate(parts, 1):
        with open(os.path.join(out, "part%d.cab" % number), "wb") as f:
            f.write(part)
    write_files(os.path.join(out, "expected", "split"), expected)
    hostile_set.write(os.path.join(out, "hostile_set"), HOSTILE_SEED, HOSTILE_COUNT, write_files)
    # The writer's well-formed cabinets must satisfy an independent reader.
    for cabinet in ("attributes.cab", "names.cab", "part1.cab"):
        subprocess.run(["cabextract", "-q", "-t", cabinet], cwd=out, check=True,
                       stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
