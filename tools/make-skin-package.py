#!/usr/bin/env python3
"""Packs the skin package: a ZIP whose members are all stored uncompressed
(the UI library refuses compressed ones), with the skin marker as the
archive's comment. Members: the layouts, skin.png, window_shadow.png and
every picture of the table under Images/, each checked for its size.
Byte-stable: fixed member order and time stamps.

    make-skin-package.py TABLE ART_FOLDER OUTPUT LAYOUT...
"""
import os
import sys
import zipfile

from skin_images import png_size, read_table

COMMENT = b'<!--Orvskin ver="1.0.0.1011" crc=""-->'
STAMP = (1980, 1, 1, 0, 0, 0)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def members(table, art, layouts):
    """[(member name, bytes)] in package order; exits on a wrong picture."""
    out = [(os.path.basename(layout), read(layout)) for layout in layouts]
    for name in ("skin.png", "window_shadow.png"):
        out.append((name, read(os.path.join(art, name))))
    for name, width, height, _frames in read_table(table):
        data = read(os.path.join(art, "Images", name + ".png"))
        if png_size(data) != (width, height):
            sys.exit(f"make-skin-package: Images/{name}.png is {png_size(data)}, "
                     f"the table says {(width, height)}")
        out.append(("Images/" + name + ".png", data))
    return out


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    table, art, output = sys.argv[1:4]
    entries = members(table, art, sys.argv[4:])
    temporary = output + ".tmp"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_STORED) as package:
        for name, data in entries:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_STORED
            info.external_attr = 0o644 << 16
            package.writestr(info, data)
        package.comment = COMMENT
    os.replace(temporary, output)


if __name__ == "__main__":
    main()
