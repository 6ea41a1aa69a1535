"""The table of the skin package's pictures (resources/skin/images.txt)."""
import struct


def read_table(path):
    """[(name, width, height, frames)] in table order."""
    rows = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, width, height, frames = line.split()
            rows.append((name, int(width), int(height), int(frames)))
    return rows


def png_size(data):
    """(width, height) from a PNG's header; None when |data| is no PNG."""
    if len(data) < 24 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])
