#!/usr/bin/env python3
"""Puts the pictures of a table on one contact sheet, for looking at them.

    art-sheet.py --manifest resources/skin-art/manifest.txt --built build/skin-art --out sheet.png

ImageMagick's montage lays them out on a slate ground (white glyphs and
clear parts show on it): the large pictures at their own size, strips twice
as large, the small ones three times, each named with its size.
"""
import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_art", os.path.join(HERE, "make-art.py"))
make_art = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(make_art)

GROUND = "#9AA8BC"
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def group(picture):
    """(scale, pictures per row) of the picture's group."""
    if picture.width >= 300 and picture.height >= 60:
        return 1, 3
    if picture.height <= 40 and picture.width > 48:
        return 2, 3
    return 3, 6


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--built", required=True, help="folder the build drew into")
    parser.add_argument("--out", required=True)
    parser.add_argument("--montage", default="montage")
    args = parser.parse_args()

    pictures, _, _ = make_art.read_manifest(args.manifest)
    groups = {}
    for picture in pictures:
        groups.setdefault(group(picture), []).append(picture)
    common = [args.montage, "-background", GROUND, "-font", FONT, "-fill", "#1A2433", "-pointsize", "12",
              "-filter", "point"]
    with tempfile.TemporaryDirectory() as scratch:
        parts = []
        for (scale, columns), members in sorted(groups.items()):
            cell = (max(p.width for p in members) * scale, max(p.height for p in members) * scale)
            command = common + ["-geometry", "%dx%d>+12+8" % cell, "-tile", "%dx" % columns]
            for picture in members:
                command += ["-label", "%s %dx%d" % (os.path.basename(picture.ident),
                                                    picture.width, picture.height),
                            "(", os.path.join(args.built, picture.file_name),
                            "-resize", "%d%%" % (scale * 100), ")"]
            parts.append(os.path.join(scratch, "part%d.png" % len(parts)))
            subprocess.run(command + [parts[-1]], check=True)
        subprocess.run([args.montage, "-background", GROUND, "-geometry", "+0+6", "-tile", "1x"]
                       + parts + [args.out], check=True)


if __name__ == "__main__":
    sys.exit(main())
