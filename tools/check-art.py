#!/usr/bin/env python3
"""Checks the pictures the build drew against their table.

    check-art.py --manifest resources/art/manifest.txt --built build/art [--rebuild] [--budget KB]

Every PNG must have the table's size (frames x frame width by height) and
something drawn in each of its frames; every icon must hold exactly the
table's sizes. With --rebuild the pictures are drawn a second time into a
scratch folder and must come out byte for byte the same. With --budget the
files together may take at most that many kilobytes.
"""
import argparse
import importlib.util
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_art", os.path.join(HERE, "make-art.py"))
make_art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(make_art)


def picture_faults(picture, path):
    with open(path, "rb") as f:
        width, height, rows = make_art.decode_png(f.read())
    if (width, height) != (picture.width, picture.height):
        return ["%s: %dx%d, the table says %d frame(s) of %dx%d" % (
            picture.file_name, width, height, picture.frames, picture.frame_width,
            picture.height)]
    faults = []
    for frame in range(picture.frames):
        left, right = frame * picture.frame_width * 4, (frame + 1) * picture.frame_width * 4
        if not any(any(row[left + 3:right:4]) for row in rows):
            faults.append("%s: frame %d is empty" % (picture.file_name, frame))
    return faults


def icon_faults(icon, path):
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    sizes = []
    for i in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        body = data[offset:offset + length]
        if body[:8] == make_art.PNG_SIGNATURE:
            drawn = make_art.png_size(body)
        else:
            drawn = struct.unpack_from("<ii", body, 4)
            drawn = (drawn[0], drawn[1] // 2)
        if drawn != (width or 256, height or 256):
            return ["%s: image %d is %dx%d, its entry says %dx%d" % (
                icon.file_name, i, drawn[0], drawn[1], width or 256, height or 256)]
        sizes.append(width or 256)
    wanted = sorted(size for size, _ in icon.images)
    if kind != 1 or sizes != wanted:
        return ["%s: sizes %s, the table says %s" % (icon.file_name, sizes, wanted)]
    return []


def rebuild_faults(manifest, built, pictures, icons):
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(HERE, "make-art.py"),
                        "--manifest", manifest, "--out", scratch], check=True)
        faults = []
        for item in pictures + icons:
            with open(os.path.join(built, item.file_name), "rb") as a, \
                 open(os.path.join(scratch, item.file_name), "rb") as b:
                if a.read() != b.read():
                    faults.append("%s: a second drawing gives other bytes" % item.file_name)
        return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--built", required=True, help="folder the build drew into")
    parser.add_argument("--rebuild", action="store_true")
    parser.add_argument("--budget", type=int, help="kilobytes the files may take together")
    args = parser.parse_args()

    pictures, icons, _ = make_art.read_manifest(args.manifest)
    faults = []
    for item, check in [(p, picture_faults) for p in pictures] + [(i, icon_faults) for i in icons]:
        path = os.path.join(args.built, item.file_name)
        if not os.path.exists(path):
            faults.append("%s: missing" % item.file_name)
            continue
        faults += check(item, path)
    if args.budget and not faults:
        total = sum(os.path.getsize(os.path.join(args.built, item.file_name))
                    for item in pictures + icons)
        if total > args.budget * 1024:
            faults.append("the files take %d bytes, more than %d KB" % (total, args.budget))
    if args.rebuild and not faults:
        faults += rebuild_faults(args.manifest, args.built, pictures, icons)
    for fault in faults:
        print(fault)
    print("art: %d pictures, %d icons, %s" % (len(pictures), len(icons),
                                              "%d fault(s)" % len(faults) if faults else "all good"))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
