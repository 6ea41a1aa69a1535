#!/usr/bin/env python3
"""Checks that the installer's folders include only the folders they may.

The allowed arrows are the folder table of docs/architecture.md: a row
"| `folder/` | what it owns | `a`, `b` |" lets files in folder/ include
"a/..." and "b/..." besides their own folder. An include of another of the
table's folders that its row does not name is reported with its file and
line, and the check fails. A folder under the source root that holds C++
sources but has no row fails too, so a new folder cannot slip past.
Usage: check-includes.py [SOURCE_ROOT]
"""
import pathlib
import re
import sys

NOT_INSTALLER = {"components", "testing", "tests", "tools", "build", "cmake", "docs", "keys"}

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
table = (root / "docs" / "architecture.md").read_text(encoding="utf-8")

allowed = {}
for line in table.splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) < 3:
        continue
    folder = re.fullmatch(r"`([a-z]+)/`", cells[0])
    if not folder:
        continue
    allowed[folder.group(1)] = set(re.findall(r"`([a-z]+)`", cells[2]))

if not allowed:
    sys.exit("check-includes: no folder table found in docs/architecture.md")

problems = []
for folder in sorted(p for p in root.iterdir() if p.is_dir() and not p.name.startswith(".")):
    sources = [p for p in folder.rglob("*") if p.suffix in (".cpp", ".h")]
    if not sources or folder.name in NOT_INSTALLER:
        continue
    if folder.name not in allowed:
        problems.append(f"{folder.name}/: no row in docs/architecture.md")
        continue
    for source in sorted(sources):
        for number, text in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = re.match(r'\s*#\s*include\s+"([a-z]+)/', text)
            if not match:
                continue
            target = match.group(1)
            if target == folder.name or target not in allowed:
                continue
            if target not in allowed[folder.name]:
                problems.append(f"{source.relative_to(root)}:{number}: {folder.name}/ may not "
                                f"include {target}/ ({text.strip()})")
    for target in allowed[folder.name]:
        if target not in allowed:
            problems.append(f"docs/architecture.md: {folder.name}/ names unknown folder {target}/")

for problem in problems:
    print(problem)
print(f"check-includes: {len(allowed)} folders, {len(problems)} problems")
sys.exit(1 if problems else 0)
