"""A small cabinet writer for test fixtures (standard library only).

Members are stored uncompressed with checksum 0, and names are written
exactly as given (bytes), so that fixtures can hold names no real cabinet
builder would write. Supports split sets, including a member that continues
in the next part.
"""
import struct

SIGNATURE = b"MSCF"
BLOCK_SIZE = 32768

FLAG_PREV = 0x0001
FLAG_NEXT = 0x0002

ATTR_READONLY = 0x01
ATTR_HIDDEN = 0x02
ATTR_SYSTEM = 0x04
ATTR_ARCHIVE = 0x20
ATTR_EXEC = 0x40
ATTR_NAME_IS_UTF = 0x80
ATTR_TIME_IS_UTC = 0x100

FOLDER_CONTINUED_FROM_PREV = 0xFFFD
FOLDER_CONTINUED_TO_NEXT = 0xFFFE

COMPRESS_NONE = 0


def dos_date(year, month, day):
    return ((year - 1980) << 9) | (month << 5) | day


def dos_time(hour, minute, second):
    return (hour << 11) | (minute << 5) | (second // 2)


DEFAULT_DATE = dos_date(2001, 2, 3)
DEFAULT_TIME = dos_time(4, 5, 6)


class Member:
    """A member: stored name (bytes), content, attributes, DOS date and time."""

    def __init__(self, name, data, attribs=ATTR_ARCHIVE, date=DEFAULT_DATE, time=DEFAULT_TIME):
        self.name = name if isinstance(name, bytes) else name.encode("ascii")
        self.data = data
        self.attribs = attribs
        self.date = date
        self.time = time


class Entry:
    """A CFFILE record: which folder, where in it, how long."""

    def __init__(self, member, folder, offset, length=None):
        self.member = member
        self.folder = folder
        self.offset = offset
        self.length = len(member.data) if length is None else length


class Folder:
    """A CFFOLDER with its CFDATA blocks: (stored bytes, uncompressed size)."""

    def __init__(self, blocks, compression=COMPRESS_NONE):
        self.blocks = blocks
        self.compression = compression


def blocks_of(data, block_size=BLOCK_SIZE):
    chunks = [data[i:i + block_size] for i in range(0, len(data), block_size)] or [b""]
    return [(chunk, len(chunk)) for chunk in chunks]


def cabinet(folders, entries, set_id=0, index=0, prev=None, next_=None, signature=SIGNATURE):
    """The bytes of one cabinet file. prev and next_ are (cabinet, disk) names."""
    names = b""
    flags = 0
    if prev:
        flags |= FLAG_PREV
        names += prev[0] + b"\0" + prev[1] + b"\0"
    if next_:
        flags |= FLAG_NEXT
        names += next_[0] + b"\0" + next_[1] + b"\0"
    header_size = 36 + len(names)
    files_offset = header_size + 8 * len(folders)
    files = b"".join(
        struct.pack("<IIHHHH", e.length, e.offset, e.folder, e.member.date, e.member.time,
                    e.member.attribs) + e.member.name + b"\0"
        for e in entries)
    data_offset = files_offset + len(files)
    folder_records = b""
    data = b""
    for folder in folders:
        folder_records += struct.pack("<IHH", data_offset + len(data), len(folder.blocks),
                                      folder.compression)
        for stored, uncompressed in folder.blocks:
            data += struct.pack("<IHH", 0, len(stored), uncompressed) + stored
    total = data_offset + len(data)
    header = struct.pack("<4sIIIIIBBHHHHH", signature, 0, total, 0, files_offset, 0, 3, 1,
                         len(folders), len(entries), flags, set_id, index)
    return header + names + folder_records + files + data


def simple_cabinet(members, **options):
    """One folder holding every member, one after the other."""
    entries, offset = [], 0
    for member in members:
        entries.append(Entry(member, 0, offset))
        offset += len(member.data)
    stream = b"".join(m.data for m in members)
    return cabinet([Folder(blocks_of(stream))], entries, **options)


def split_set(first, spanning, second, names, set_id=0x1234):
    """Two parts of a set: `first` members and the start of `spanning` in
    part one, the rest of `spanning` and the `second` members (a folder of
    their own) in part two. `names` are the two parts' file names (bytes)."""
    stream = b"".join(m.data for m in first) + spanning.data
    split_at = len(stream) - len(spanning.data) // 2
    blocks = blocks_of(stream)
    cut = split_at // BLOCK_SIZE
    block = blocks[cut][0]
    piece = split_at - cut * BLOCK_SIZE
    # The block cut in two: its first piece ends part one with an
    # uncompressed size of 0, its second piece starts part two.
    head_blocks = blocks[:cut] + [(block[:piece], 0)]
    tail_blocks = [(block[piece:], len(block))] + blocks[cut + 1:]

    entries, offset = [], 0
    for member in first:
        entries.append(Entry(member, 0, offset))
        offset += len(member.data)
    entries.append(Entry(spanning, FOLDER_CONTINUED_TO_NEXT, offset))
    part_one = cabinet([Folder(head_blocks)], entries, set_id=set_id, index=0,
                       next_=(names[1], b"disk2"))

    second_entries = [Entry(spanning, FOLDER_CONTINUED_FROM_PREV, offset)]
    offset2 = 0
    for member in second:
        second_entries.append(Entry(member, 1, offset2))
        offset2 += len(member.data)
    second_stream = b"".join(m.data for m in second)
    part_two = cabinet([Folder(tail_blocks), Folder(blocks_of(second_stream))], second_entries,
                       set_id=set_id, index=1, prev=(names[0], b"disk1"))
    return part_one, part_two
