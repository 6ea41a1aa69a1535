#!/usr/bin/env python3
"""Writes the UI library tests' packages into OUTPUT_FOLDER:

  hostile-*.ui  archives the library must refuse: a compressed member, member
                names that climb out or start at a root or a drive, a member
                over 8 MiB, members over 32 MiB together, 257 members, a
                damaged CRC, a name twice, no ZIP at all, pictures over
                8 Mi pixels together;
  pixels-at-bound.ui  pictures of exactly 8 Mi pixels together;
  tests.ui      layouts with known pixels (Pixels.xml), one that does not
                parse (Malformed.xml), and a copy of the carried layouts.

    make-fixtures.py OUTPUT_FOLDER SKIN_PACKAGE
"""
import os
import struct
import sys
import zipfile
import zlib

MiB = 1 << 20
STAMP = (1980, 1, 1, 0, 0, 0)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
GREY = (128, 128, 128)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, pixel):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def png_header(width, height):
    """A PNG that states its size and holds no pixels: the bounds read only the header."""
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IEND", b"")


def write_zip(path, members, method=zipfile.ZIP_STORED):
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = method
            archive.writestr(info, data)


def damaged_crc(path):
    write_zip(path, [("a.xml", b"<window width='1' height='1'/>")])
    with open(path, "r+b") as archive:
        data = bytearray(archive.read())
        offset = data.index(b"<window")
        data[offset + 1] ^= 0x20  # same length, other bytes
        archive.seek(0)
        archive.write(data)


PIXELS_XML = b"""<?xml version="1.0" encoding="UTF-8"?>
<window name="Pixels" width="40" height="20">
  <resources>
    <images>
      <image name="RED" file="Images/red.png"/>
      <image name="BLUE" file="Images/blue.png"/>
      <image name="STRIP" file="Images/strip.png" frames="4">
        <image_parts>
          <normal frame_index="0"/><hot frame_index="1"/>
          <selected frame_index="2"/><disabled frame_index="3"/>
        </image_parts>
      </image>
      <image name="TRACK" file="Images/track.png"/>
      <image name="FILL" file="Images/fill.png"/>
    </images>
  </resources>
  <picture id="1" width="10" height="10" image="RED"/>
  <button id="2" left="10" width="10" height="10" image="STRIP"/>
  <picture id="4" left="20" width="10" height="10" images="RED,BLUE"/>
  <progress id="3" top="12" width="20" height="4" range="100" track="TRACK" fill="FILL"/>
</window>
"""


def main():
    out, skin = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    layout = b"<window width='10' height='10'/>"
    write_zip(os.path.join(out, "hostile-compressed.ui"), [("MainFrame.xml", layout * 50)],
              zipfile.ZIP_DEFLATED)
    for tag, name in (("parent", "../MainFrame.xml"), ("inner-parent", "Images/../../x.xml"),
                      ("slash", "/MainFrame.xml"), ("backslash", "\\MainFrame.xml"),
                      ("drive", "C:MainFrame.xml")):
        write_zip(os.path.join(out, f"hostile-{tag}.ui"), [("ok.xml", layout), (name, layout)])
    write_zip(os.path.join(out, "hostile-huge-member.ui"), [("big.png", bytes(8 * MiB + 1))])
    write_zip(os.path.join(out, "hostile-huge-total.ui"),
              [(f"part{i}.bin", bytes(8 * MiB)) for i in range(4)] + [("last.bin", b"x")])
    write_zip(os.path.join(out, "hostile-many.ui"), [(f"m{i}.xml", layout) for i in range(257)])
    write_zip(os.path.join(out, "hostile-twice.ui"), [("MainFrame.xml", layout),
                                                     ("mainframe.XML", layout)])
    damaged_crc(os.path.join(out, "hostile-crc.ui"))
    # The skin's pixel bound (kMaxSkinPixels, 8 Mi) reached by two pictures
    # within the side bound, and passed by one pixel more; a picture over the
    # side bound is never decoded and does not count.
    at_bound = [(f"Images/half{i}.png", png_header(4096, 1024)) for i in range(2)]
    never_decoded = [("Images/wide.png", png_header(4097, 1024))]
    write_zip(os.path.join(out, "pixels-at-bound.ui"), at_bound + never_decoded)
    write_zip(os.path.join(out, "hostile-many-pixels.ui"),
              at_bound + [("Images/dot.png", png_header(1, 1))])
    with open(os.path.join(out, "hostile-not-zip.ui"), "wb") as text:
        text.write(b"<!--Orvskin ver=\"1.0.0.1011\" crc=\"\"--> not an archive")

    with zipfile.ZipFile(skin) as carried:
        layouts = [(n, carried.read(n)) for n in ("MainFrame.xml", "Messagebox.xml")]
    pictures = [
        ("Images/red.png", png(10, 10, lambda x, y: RED)),
        ("Images/blue.png", png(10, 10, lambda x, y: BLUE)),
        ("Images/strip.png", png(40, 10, lambda x, y: (RED, GREEN, BLUE, YELLOW)[x // 10])),
        ("Images/track.png", png(20, 4, lambda x, y: GREY)),
        ("Images/fill.png", png(20, 4, lambda x, y: GREEN)),
    ]
    write_zip(os.path.join(out, "tests.ui"),
              layouts + pictures + [("Pixels.xml", PIXELS_XML),
                                    ("Malformed.xml", b"<window width='10' height='10'><panel")])


if __name__ == "__main__":
    main()
