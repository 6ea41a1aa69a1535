#!/usr/bin/env python3
"""Prints each top-level folder of the checkout with its tracked files and
lines of text, and the sums. Usage: tools/tree-figures.py [REV] (default HEAD).
Binary files count as files, not lines."""
import collections
import subprocess
import sys

rev = sys.argv[1] if len(sys.argv) > 1 else "HEAD"
names = subprocess.run(["git", "ls-tree", "-r", "-z", "--name-only", rev],
                       check=True, capture_output=True).stdout.split(b"\0")
files = collections.Counter()
lines = collections.Counter()
for name in filter(None, names):
    top = name.split(b"/")[0].decode() if b"/" in name else "."
    blob = subprocess.run(["git", "cat-file", "-p", f"{rev}:{name.decode()}"],
                          check=True, capture_output=True).stdout
    files[top] += 1
    if b"\0" not in blob:
        lines[top] += blob.count(b"\n") + (0 if blob.endswith(b"\n") or not blob else 1)
for top in sorted(files):
    print(f"{top:<12} {files[top]:5d} files {lines[top]:7d} lines")
print(f"{'total':<12} {sum(files.values()):5d} files {sum(lines.values()):7d} lines")
