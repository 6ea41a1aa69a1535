#!/usr/bin/env python3
"""Checks a link map for delay-loaded functions that would be called through nothing.

A delay-load import library (tools/make-delay-lib.py) gives each function a
small stub in .text and an import slot that first points at the stub. Code
compiled to call through the slot (a dllimport declaration, as in
libraries built elsewhere) does not reference the stub, and the linker may
then drop it: the slot is left holding zero and the first call jumps to
address 0. This reads the linker's map and fails when a delay library member
lost its stub but kept its slot.
Usage: check-delay-imports.py TARGET.map
"""
import re
import sys

MEMBER = re.compile(r"(\S*_delay\.a\(([^)]+)\))")


def sections(lines, start, stop):
    """(section, member) pairs listed between two headings of the map."""
    found = set()
    inside = False
    section = None
    for line in lines:
        if line.startswith(start):
            inside = True
            continue
        if inside and stop and line.startswith(stop):
            break
        if not inside:
            continue
        head = line.split()
        if head and head[0].startswith("."):
            section = head[0]
        match = MEMBER.search(line)
        sizes = re.findall(r"0x([0-9a-fA-F]+)", line)
        # Empty sections (the tail member's) hold no stub.
        if match and section and (len(sizes) < 2 or int(sizes[1], 16) != 0):
            found.add((section, match.group(1)))
    return found


def pulled_by(lines):
    """Which symbol brought each delay library member into the link."""
    reasons = {}
    for i, line in enumerate(lines):
        match = MEMBER.match(line.strip())
        if match and i + 1 < len(lines):
            symbol = re.search(r"\((\S+)\)\s*$", lines[i + 1])
            if symbol:
                reasons[match.group(1)] = symbol.group(1)
    return reasons


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check-delay-imports.py TARGET.map")
    with open(sys.argv[1], errors="replace") as f:
        lines = f.read().splitlines()
    discarded = {m for s, m in sections(lines, "Discarded input sections", "Memory Configuration")
                 if s == ".text"}
    kept_slots = {m for s, m in sections(lines, "Linker script and memory map", None)
                  if s == ".idata$5"}
    broken = sorted(discarded & kept_slots)
    reasons = pulled_by(lines)
    for member in broken:
        print(f"check-delay-imports: {reasons.get(member, member)}: its stub was dropped; "
              "the call would jump to address 0 (call it through a declaration "
              "without dllimport, or link the ordinary import library)")
    print(f"check-delay-imports: {sys.argv[1]}: {len(kept_slots)} delay-loaded functions, "
          f"{len(broken)} problems")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
