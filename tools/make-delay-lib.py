#!/usr/bin/env python3
"""Makes a delay-load import library for one system DLL.

Reads the functions of the toolchain's ordinary import library (lib<name>.a)
and writes a library whose calls bind on first use, through the process's
delay-load hook, instead of at start by the loader.
Usage: make-delay-lib.py TOOL_PREFIX DLL_NAME IMPORT_LIB OUTPUT_LIB
"""
import os
import re
import subprocess
import sys


def exported_names(nm, import_lib):
    text = subprocess.run([nm, import_lib], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in text.splitlines():
        match = re.match(r"^[0-9a-fA-F]+ I __imp__(\S+)$", line.strip())
        if match:
            names.add(match.group(1))
    return sorted(names)


def main():
    prefix, dll, import_lib, output = sys.argv[1:5]
    names = exported_names(prefix + "nm", import_lib)
    if not names:
        sys.exit(f"make-delay-lib: no functions found in {import_lib}")
    definition = output + ".def"
    with open(definition, "w") as out:
        out.write(f"LIBRARY {dll}\nEXPORTS\n")
        out.writelines(f"  {name}\n" for name in names)
    if os.path.exists(output):
        os.remove(output)
    subprocess.run([prefix + "dlltool", "--kill-at", "--input-def", definition,
                    "--dllname", dll, "--output-delaylib", output], check=True)


if __name__ == "__main__":
    main()
