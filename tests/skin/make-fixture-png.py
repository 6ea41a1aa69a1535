#!/usr/bin/env python3
"""Writes the small opaque pictures the skin tests draw, with known pixels.

    make-fixture-png.py strip|frame|plain OUTPUT

strip: four 4x4 frames side by side, red, green, blue, yellow.
frame: 6x6, a 2-pixel magenta border around a 2x2 cyan centre.
plain: 6x4, all grey (0x808080).
"""
import struct
import sys
import zlib

RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)
MAGENTA, CYAN, GREY = (255, 0, 255), (0, 255, 255), (128, 128, 128)


def strip(x, y):
    return (RED, GREEN, BLUE, YELLOW)[x // 4]


def frame(x, y):
    return CYAN if 2 <= x < 4 and 2 <= y < 4 else MAGENTA


def plain(x, y):
    return GREY


PICTURES = {"strip": (16, 4, strip), "frame": (6, 6, frame), "plain": (6, 4, plain)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, pixel):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def main():
    width, height, pixel = PICTURES[sys.argv[1]]
    with open(sys.argv[2], "wb") as out:
        out.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
