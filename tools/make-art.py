#!/usr/bin/env python3
"""Makes the installer's pictures from their SVG sources.

    make-art.py --manifest resources/art/manifest.txt --out build/art --rc build/generated/Art.rc

Reads a picture table (resources/art/manifest.txt, resources/skin-art/
manifest.txt), renders every SVG with rsvg-convert, checks the rendered size
against the table, and writes each picture again with this script's own PNG
writer (only IHDR, PLTE, tRNS, IDAT and IEND: no time stamps, no text, the
same bytes on every run). Icons are assembled from one rendering per size.
Art.rc names every file for the resource compiler. Standard library only,
besides rsvg-convert.

A table may also hold two settings, each on a line of its own:
  palette             a picture of at most 256 colours is written with a
                      palette (the same pixels, a smaller file)
  fontconfig <file>   SVG text is set with the fonts this fontconfig file
                      (beside the table) makes visible, not the host's
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Picture:
    """One PNG line of the table."""

    def __init__(self, ident, frames, width, height, source):
        # ident: a resource number ("202") or a file name without its
        # extension, possibly in a sub-folder ("Images/IDI_FRAME_BKG").
        self.ident = ident
        self.frames = frames
        self.frame_width = width
        self.height = height
        self.source = source

    @property
    def width(self):
        return self.frames * self.frame_width

    @property
    def file_name(self):
        return "%s.png" % self.ident


class Icon:
    """One ICON line of the table: (size, source) pairs."""

    def __init__(self, ident, images):
        self.ident = ident
        self.images = images

    @property
    def file_name(self):
        return "%s.ico" % self.ident


class Settings:
    """The table's settings: palette output, a fontconfig file (full path)."""

    def __init__(self):
        self.palette = False
        self.fontconfig = None


def read_manifest(path):
    """Returns the pictures, icons and settings of the table; stops at a
    malformed line."""
    pictures, icons, settings = [], [], Settings()
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words == ["palette"]:
                settings.palette = True
                continue
            if words[0] == "fontconfig" and len(words) == 2:
                settings.fontconfig = os.path.join(os.path.dirname(os.path.abspath(path)), words[1])
                continue
            try:
                if len(words) < 2 or not re.fullmatch(r"[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*", words[0]):
                    raise ValueError(words[0])
                ident, kind = words[0], words[1]
                if kind == "PNG" and len(words) == 5:
                    width, height = (int(v) for v in words[3].split("x"))
                    pictures.append(Picture(ident, int(words[2]), width, height, words[4]))
                elif kind == "ICON" and len(words) > 2:
                    images = []
                    for word in words[2:]:
                        size, source = word.split(":", 1)
                        images.append((int(size), source))
                    icons.append(Icon(ident, images))
                else:
                    raise ValueError(kind)
            except ValueError:
                sys.exit("%s:%d: malformed line: %s" % (path, number, line.strip()))
    return pictures, icons, settings


# --- PNG reading and writing ------------------------------------------------

def _chunks(data):
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("not a PNG file")
    offset = 8
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        yield kind, data[offset + 8:offset + 8 + length]
        offset += 12 + length


def png_size(data):
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            return struct.unpack(">II", body[:8])
    raise ValueError("no IHDR")


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_png(data):
    """Returns (width, height, RGBA rows as bytearrays) of an 8-bit RGB, RGBA
    or palette, non-interlaced PNG (what rsvg-convert and this script write)."""
    header, idat, palette, alphas = None, b"", b"", b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 3, 6) or interlace:
        raise ValueError("unexpected PNG format")
    channels = {2: 3, 3: 1, 6: 4}[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    if colour == 3:
        entries = [palette[i:i + 3] + bytes([alphas[i // 3] if i // 3 < len(alphas) else 255])
                   for i in range(0, len(palette), 3)]
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + _paeth(left, up, corner)) & 0xFF
        previous = row
        if channels == 3:
            rgba = bytearray()
            for x in range(width):
                rgba += row[x * 3:x * 3 + 3] + b"\xff"
            row = rgba
        elif channels == 1:
            row = bytearray(b"".join(entries[index] for index in row))
        rows.append(row)
    return width, height, rows


def _filtered(row, previous, channels):
    """The row under the filter with the smallest sum of magnitudes."""
    best = None
    for kind in range(5):
        out = bytearray([kind])
        for i, value in enumerate(row):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            predictor = (0, left, up, (left + up) >> 1, _paeth(left, up, corner))[kind]
            out.append((value - predictor) & 0xFF)
        cost = sum(v if v < 128 else 256 - v for v in out[1:])
        if best is None or cost < best[0]:
            best = (cost, out)
    return best[1]


def _chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def _palette_png(width, height, rows):
    """The picture with a palette, or None when it has more than 256
    colours. Colours with alpha come first (a short tRNS), then by value,
    so the same pixels always give the same bytes."""
    colours = set()
    for row in rows:
        colours.update(bytes(row[i:i + 4]) for i in range(0, len(row), 4))
        if len(colours) > 256:
            return None
    entries = sorted(colours, key=lambda c: (c[3] == 255, c))
    index = {colour: i for i, colour in enumerate(entries)}
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += bytes(index[bytes(row[i:i + 4])] for i in range(0, len(row), 4))
    alphas = bytes(c[3] for c in entries if c[3] != 255)
    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    return (PNG_SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"PLTE", b"".join(c[:3] for c in entries))
            + (_chunk(b"tRNS", alphas) if alphas else b"")
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def encode_png(width, height, rows, palette=False):
    """A PNG of IHDR, IDAT and IEND only; RGB when every pixel is opaque.
    With palette, a palette PNG (PLTE, tRNS) when the picture has at most
    256 colours and that file is the smaller one."""
    opaque = all(row[3::4] == b"\xff" * width for row in rows)
    channels = 3 if opaque else 4
    raw, previous = bytearray(), bytearray(width * channels)
    for row in rows:
        if opaque:
            row = bytearray(b for i, b in enumerate(row) if i % 4 != 3)
        raw += _filtered(row, previous, channels)
        previous = row

    header = struct.pack(">IIBBBBB", width, height, 8, 2 if opaque else 6, 0, 0, 0)
    truecolour = (PNG_SIGNATURE + _chunk(b"IHDR", header)
                  + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))
    indexed = _palette_png(width, height, rows) if palette else None
    return indexed if indexed and len(indexed) < len(truecolour) else truecolour


# --- ICO --------------------------------------------------------------------

def icon_bitmap(width, height, rows):
    """A 32-bit icon image: BITMAPINFOHEADER, bottom-up BGRA, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour, mask = bytearray(), bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + mask


def encode_ico(images):
    """images: (size, RGBA rows) pairs, smallest first."""
    entries, bodies = [], []
    offset = 6 + 16 * len(images)
    for size, rows in images:
        body = encode_png(size, size, rows) if size >= 256 else icon_bitmap(size, size, rows)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                   len(body), offset))
        bodies.append(body)
        offset += len(body)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(bodies)


# --- rendering --------------------------------------------------------------

def render(svg, size=None, fontconfig=None):
    """RGBA rows of the SVG drawn by rsvg-convert (at its own size, or
    scaled to size x size), its text set with the fonts of the fontconfig
    file when one is given."""
    command = ["rsvg-convert", "--format=png"]
    if size:
        command += ["--width=%d" % size, "--height=%d" % size]
    environment = dict(os.environ)
    if fontconfig:
        environment["FONTCONFIG_FILE"] = fontconfig
    result = subprocess.run(command + [svg], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=environment)
    if result.returncode != 0:
        sys.exit("rsvg-convert failed on %s: %s" % (svg, result.stderr.decode(errors="replace")))
    return decode_png(result.stdout)


def write(path, data):
    """Writes through a temporary file, so a broken run leaves no half file."""
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


def make_picture(picture, art_dir, out_dir, settings):
    svg = os.path.join(art_dir, picture.source)
    width, height, rows = render(svg, fontconfig=settings.fontconfig)
    if (width, height) != (picture.width, picture.height):
        sys.exit("%s: drawn %dx%d, the table says %d frame(s) of %dx%d" % (
            picture.source, width, height, picture.frames, picture.frame_width, picture.height))
    path = os.path.join(out_dir, picture.file_name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write(path, encode_png(width, height, rows, settings.palette))


def make_icon(icon, art_dir, out_dir, settings):
    images = []
    for size, source in sorted(icon.images):
        width, height, rows = render(os.path.join(art_dir, source), size, settings.fontconfig)
        if (width, height) != (size, size):
            sys.exit("%s: drawn %dx%d for a %d-pixel icon" % (source, width, height, size))
        images.append((size, rows))
    write(os.path.join(out_dir, icon.file_name), encode_ico(images))


def resource_script(pictures, icons, out_dir):
    lines = ["// Generated by tools/make-art.py from resources/art/manifest.txt. Do not edit."]
    where = lambda name: os.path.abspath(os.path.join(out_dir, name)).replace("\\", "/")
    for icon in icons:
        lines.append('%s ICON "%s"' % (icon.ident, where(icon.file_name)))
    for picture in pictures:
        lines.append('%s PNG "%s"' % (picture.ident, where(picture.file_name)))
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--out", required=True, help="folder of the generated pictures")
    parser.add_argument("--rc", help="resource script to write")
    args = parser.parse_args()

    pictures, icons, settings = read_manifest(args.manifest)
    art_dir = os.path.dirname(os.path.abspath(args.manifest))
    os.makedirs(args.out, exist_ok=True)
    for picture in pictures:
        make_picture(picture, art_dir, args.out, settings)
    for icon in icons:
        make_icon(icon, art_dir, args.out, settings)
    if args.rc:
        write(args.rc, resource_script(pictures, icons, args.out))


if __name__ == "__main__":
    main()
