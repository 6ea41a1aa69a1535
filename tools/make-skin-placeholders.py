#!/usr/bin/env python3
"""Draws plain stand-ins for the skin package's pictures until the real ones
are built: each of the table's pictures at its size in one flat colour of
the palette (buttons and strips a shade per frame: normal, hover, pressed,
disabled), plus skin.png and window_shadow.png. Byte-stable output.

    make-skin-placeholders.py TABLE OUTPUT_FOLDER
"""
import os
import struct
import sys
import zlib

from skin_images import read_table

ACCENT = (0x38, 0x73, 0xFA)
WHITE = (0xFF, 0xFF, 0xFF)
TINT = (0xF3, 0xF7, 0xFF)
LINE = (0xE5, 0xE5, 0xE5)
FRAME_LINE = (0xC7, 0xC7, 0xC7)
GREEN = (0x2A, 0xBF, 0x1D)
MUTED = (0x99, 0x99, 0x99)
AMBER = (0xF5, 0xA6, 0x23)
ERROR = (0xF6, 0x2F, 0x2F)

# Colour of each picture; strips shade it per frame.
COLOURS = {
    "IDI_FRAME_BKG": WHITE, "IDI_FRAME_1_STATIC": TINT, "IDI_FRAME_2_STATIC": (0xE8, 0xF0, 0xFF),
    "IDI_FRAME_3_STATIC": (0xDD, 0xE8, 0xFF), "IDI_LOGO_ROZOZOV": TINT, "IDI_FRAME_BOTTOM": WHITE,
    "IDI_PROGRESS_BKG": LINE, "IDI_PROGRESS_BLOCK": GREEN, "IDI_PROGRESS_SHINE": (0x7F, 0xD9, 0x77),
    "IDI_SYS_CLOSE": MUTED, "IDI_SYS_MIN": MUTED, "IDI_CAPTION_ICON": ACCENT,
    "IDI_TITLE_LOGO": ACCENT, "IDI_SLIDE_DOT_ON": ACCENT, "IDI_SLIDE_DOT_OFF": FRAME_LINE,
    "IDI_CHECK_DONE": GREEN, "IDI_MSGBOX_BKG": WHITE, "IDI_MSGBOX_TITLE_ICON": ACCENT,
    "IDI_MSGBOX_CLOSE": MUTED, "IDI_UPDATE": ACCENT, "IDI_SECRET": GREEN, "IDI_VIRUS": AMBER,
    "IDI_BTN_PRIMARY": ACCENT, "IDI_BTN_SECONDARY": WHITE,
}
SHADE = (0, 0.08, -0.08)  # normal, hover lighter, pressed darker; disabled is LINE


def shaded(colour, frame, frames):
    if frames > 1 and frame == 3:
        return LINE
    factor = SHADE[frame] if frame < len(SHADE) else 0
    if factor >= 0:
        return tuple(round(c + (255 - c) * factor) for c in colour)
    return tuple(round(c * (1 + factor)) for c in colour)


def pixel_of(name, width, height, frames):
    colour = COLOURS.get(name, MUTED)
    frame_width = width // frames
    bordered = name in ("IDI_BTN_SECONDARY", "IDI_MSGBOX_BKG")
    glyph = name in ("IDI_SYS_CLOSE", "IDI_SYS_MIN", "IDI_MSGBOX_CLOSE")

    def pixel(x, y):
        frame, fx = divmod(x, frame_width)
        if glyph:
            # A plain mark on a clear frame: a cross or a bar.
            mark = ERROR if name != "IDI_SYS_MIN" and frame == 1 else shaded((0x66,) * 3, frame, 1)
            cross = abs((fx - 12) - (y - 12)) < 1 or abs((fx - 12) + (y - 12)) < 1
            bar = y in (12, 13) and 7 <= fx < 17
            inside = 7 <= fx < 17 and 7 <= y < 17
            on = inside and (bar if name == "IDI_SYS_MIN" else cross)
            return mark + (255,) if on else (0, 0, 0, 0)
        if bordered and (fx in (0, frame_width - 1) or y in (0, height - 1)):
            return FRAME_LINE + (255,)
        return shaded(colour, frame, frames) + (255,)

    return pixel


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, pixel):
    rows = b"".join(
        b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    table, folder = sys.argv[1:]
    for name, width, height, frames in read_table(table):
        write(os.path.join(folder, "Images", name + ".png"),
              png(width, height, pixel_of(name, width, height, frames)))
    write(os.path.join(folder, "skin.png"), png(96, 24, lambda x, y: MUTED + (255,)))
    write(os.path.join(folder, "window_shadow.png"),
          png(24, 24, lambda x, y: (0, 0, 0, 77 * min(x, y, 23 - x, 23 - y) // 11)))


if __name__ == "__main__":
    main()
