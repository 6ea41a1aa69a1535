"""A seeded set of hostile cabinets for the extraction tests.

Each cabinet mixes members with ordinary names and members whose names try
to leave the target folder, and most are then damaged one way: cut short,
a member declaring a huge size or an offset past its folder, a data block
claiming more than the file holds, a folder claiming thousands of blocks,
random bytes changed in the header and file table, a split set whose parts
name each other in a loop, or a next part that does not exist.

The same seed and count always give the same files. manifest.txt has one
line per case: "<first part>\t<kind>\t<check>", where check is
  exact   the ordinary members, whole, and nothing else
  whole   any of the ordinary members, each whole (a damaged cabinet may
          stop early, but never leaves a partial member); all of them
          when the extraction reports success
  any     only that nothing lands outside the target (changed bytes or a
          cut through the file table may turn names into other names)
expected/<case>/ holds the ordinary members by name.
"""
import os
import random
import struct

import cabwriter as cw

# Names that must never be written: each leaves the target folder, names a
# device or a stream, or is no file name at all. "{tag}" becomes a name
# unique to the case, so that a test can look for it outside the target.
HOSTILE_FORMS = [
    "..\\{tag}", "..\\..\\..\\{tag}", "a\\..\\..\\{tag}", "a/../../{tag}",
    "C:\\{tag}", "C:{tag}", "c:/{tag}", "\\{tag}", "/{tag}",
    "\\\\127.0.0.1\\share\\{tag}", "//127.0.0.1/share/{tag}",
    "\\\\?\\C:\\{tag}", "\\\\.\\C:\\{tag}", "sub\\...\\{tag}", "sub\\ . \\{tag}",
    "{tag}::$DATA", "sub\\{tag}:stream", "CON", "nul.txt", "sub\\aux", "COM1.log",
    "LPT\u00b9", "sub\\", "", ". ",
]
HOSTILE_PREFIX = "orv-hostile-"
HUGE_SIZES = [0xFFFFFFFF, 0xFFFFFFF0, 0x80000000, 0x7FFFFFFF, 0x10000000]
KINDS = ["names", "names", "truncated", "huge_size", "huge_offset", "block_overrun",
         "many_blocks", "flipped", "loop", "missing_next"]


def ordinary_name(rng, taken):
    while True:
        depth = rng.randint(1, 3)
        parts = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789_-")
                         for _ in range(rng.randint(1, 12))) for _ in range(depth)]
        name = "/".join(parts) + rng.choice([".txt", ".bin", ".dll", ""])
        # No ordinary name may also be a folder of another.
        if all(not t.startswith(name + "/") and not name.startswith(t + "/") and
               t.lower() != name.lower() for t in taken):
            taken.append(name)
            return name


def hostile_name(rng, case):
    form = rng.choice(HOSTILE_FORMS)
    tag = "%s%s-%d.txt" % (HOSTILE_PREFIX, case, rng.randint(0, 999))
    name = form.format(tag=tag)
    if rng.random() < 0.3:
        name = name.replace("\\", "/")
    return name.encode("utf-8"), cw.ATTR_ARCHIVE | cw.ATTR_NAME_IS_UTF


def members_of(rng, case):
    """The members in stored order, and the ordinary ones by name."""
    members, ordinary, taken = [], [], []
    for _ in range(rng.randint(1, 6)):
        size = rng.choice([0, 1, 100, 5000, 40000])
        data = bytes(rng.getrandbits(8) for _ in range(size))
        if rng.random() < 0.5:
            name = ordinary_name(rng, taken)
            member = cw.Member(name.encode("ascii"), data)
            ordinary.append((name, data))
        else:
            name, attribs = hostile_name(rng, case)
            member = cw.Member(name, data, attribs)
        members.append(member)
    return members, ordinary


def patch(data, offset, fmt, value):
    return data[:offset] + struct.pack(fmt, value) + data[offset + struct.calcsize(fmt):]


def file_records(data):
    """Offsets of the CFFILE records of a cabinet from cabwriter (no reserve)."""
    offset = struct.unpack_from("<I", data, 16)[0]
    count = struct.unpack_from("<H", data, 28)[0]
    records = []
    for _ in range(count):
        records.append(offset)
        offset = data.index(b"\0", offset + 16) + 1
    return records


def damaged(rng, kind, cabinet):
    header_end = 36
    records = file_records(cabinet)
    if kind == "truncated":
        return cabinet[:rng.randint(0, len(cabinet) - 1)]
    if kind == "huge_size":
        return patch(cabinet, rng.choice(records), "<I", rng.choice(HUGE_SIZES))
    if kind == "huge_offset":
        return patch(cabinet, rng.choice(records) + 4, "<I", rng.choice(HUGE_SIZES))
    if kind == "block_overrun":
        first_block = struct.unpack_from("<I", cabinet, header_end)[0]
        return patch(cabinet, first_block + 4, "<H", 0xFFFF)
    if kind == "many_blocks":
        return patch(cabinet, header_end + 4, "<H", rng.choice([0xFFFF, 5000, 2]))
    if kind == "flipped":
        data = bytearray(cabinet)
        end = struct.unpack_from("<I", cabinet, header_end)[0]  # the first data block
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(0, end)] ^= 1 << rng.randrange(8)
        return bytes(data)
    return cabinet


def one_case(rng, case):
    """The files of one case (name -> bytes), its first part, kind and check."""
    kind = rng.choice(KINDS)
    members, ordinary = members_of(rng, case)
    first = "%s.cab" % case
    if kind == "loop":
        # Two or three parts, each naming the next, the last naming the first.
        count = rng.randint(2, 3)
        names = ["%s_%d.cab" % (case, i) for i in range(count)]
        files = {}
        for i, name in enumerate(names):
            following = names[(i + 1) % count].encode("ascii")
            previous = (names[i - 1].encode("ascii"), b"disk") if i > 0 else None
            part_members = members
            if i > 0:
                part_members = [cw.Member(b"x%d" % i, b"x")]
                ordinary.append(("x%d" % i, b"x"))
            files[name] = cw.simple_cabinet(part_members, set_id=0x77, index=i, prev=previous,
                                            next_=(following, b"disk"))
        return files, names[0], kind, "whole", ordinary
    if kind == "missing_next":
        cabinet = cw.simple_cabinet(members, set_id=0x78, index=0,
                                    next_=(b"%s_absent.cab" % case.encode("ascii"), b"disk"))
        return {first: cabinet}, first, kind, "whole", ordinary
    whole = cw.simple_cabinet(members)
    cabinet = damaged(rng, kind, whole)
    check = {"names": "exact", "flipped": "any"}.get(kind, "whole")
    if kind == "truncated" and len(cabinet) < struct.unpack_from("<I", whole, 36)[0]:
        check = "any"  # cut before the data: the last name may be cut too
    return {first: cabinet}, first, kind, check, ordinary


def write(out, seed, count, write_files):
    """Writes the set into out/ and its expected trees into out/expected/."""
    os.makedirs(out, exist_ok=True)
    lines = []
    for index in range(count):
        case = "h%03d" % index
        rng = random.Random("%d/%d" % (seed, index))
        files, first, kind, check, ordinary = one_case(rng, case)
        for name, data in files.items():
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
        write_files(os.path.join(out, "expected", case), ordinary)
        lines.append("%s\t%s\t%s\n" % (first, kind, check))
    with open(os.path.join(out, "manifest.txt"), "w", newline="\n") as f:
        f.write("".join(lines))
