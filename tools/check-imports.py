#!/usr/bin/env python3
"""Checks that a 32-bit executable loads on Windows XP with system DLLs only.

Reads the import table with objdump and refuses DLLs that are not part of
Windows XP and functions that Windows XP's system DLLs do not export.
With --known-only, refuses every static import of a DLL that is not one of
the system's known DLLs on every Windows from XP on: the loader looks for
any other DLL in the program's own folder first, where a copy planted beside
a downloaded installer would run before the installer's first line.
Usage: check-imports.py [--known-only] FILE.exe
"""
import subprocess
import sys

XP_SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll",
    "gdiplus.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "msimg32.dll",
    "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll",
    "psapi.dll", "rpcrt4.dll", "secur32.dll", "setupapi.dll", "shell32.dll",
    "shlwapi.dll", "urlmon.dll", "user32.dll", "userenv.dll", "uxtheme.dll",
    "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll", "wsock32.dll",
    "cabinet.dll", "credui.dll", "wtsapi32.dll", "mpr.dll", "winspool.drv",
}

# Known DLLs of every Windows from XP on (or their dependencies, which the
# loader also takes from the known set): always loaded from the system folder.
KNOWN_DLLS = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "kernel32.dll",
    "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "wldap32.dll",
}

# Functions of Windows Vista and later that toolchains and libraries import.
NOT_ON_XP = {
    "GetTickCount64", "InitializeConditionVariable", "SleepConditionVariableCS",
    "SleepConditionVariableSRW", "WakeConditionVariable", "WakeAllConditionVariable",
    "InitializeSRWLock", "AcquireSRWLockExclusive", "AcquireSRWLockShared",
    "ReleaseSRWLockExclusive", "ReleaseSRWLockShared", "TryAcquireSRWLockExclusive",
    "InitOnceExecuteOnce", "InitOnceBeginInitialize", "InitOnceComplete",
    "CreateSymbolicLinkW", "GetFileInformationByHandleEx", "SetFileInformationByHandle",
    "GetFinalPathNameByHandleW", "QueryFullProcessImageNameW", "CancelIoEx",
    "inet_pton", "inet_ntop", "if_nametoindex", "if_indextoname", "GetTickCount64",
    "FlsAlloc", "FlsGetValue", "FlsSetValue", "FlsFree", "GetLocaleInfoEx",
    "LCMapStringEx", "CompareStringEx", "CreateEventExW", "CreateMutexExW",
    "CreateSemaphoreExW", "InitializeCriticalSectionEx", "GetErrorMode",
    "GetSystemTimePreciseAsFileTime", "WSAPoll", "SHGetKnownFolderPath",
    "RegGetValueW", "RegDeleteTreeW", "CreateThreadpoolWork",
}


def imports(path):
    text = subprocess.run(["i686-w64-mingw32-objdump", "-p", path], check=True,
                          capture_output=True, text=True).stdout
    dll, table = None, {}
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("DLL Name:"):
            dll = line.split(":", 1)[1].strip().lower()
            table[dll] = []
        elif dll and line and line.split()[0].isalnum() and len(line.split()) >= 3:
            parts = line.split()
            if parts[0].lower().startswith(("vma", "hint")):
                continue
            table[dll].append(parts[-1])
        elif not line:
            dll = None if dll and table.get(dll) else dll
    return table


def main():
    args = sys.argv[1:]
    known_only = "--known-only" in args
    args = [a for a in args if a != "--known-only"]
    if len(args) != 1:
        sys.exit("usage: check-imports.py [--known-only] FILE.exe")
    path = args[0]
    problems = []
    table = imports(path)
    for dll, functions in sorted(table.items()):
        if dll not in XP_SYSTEM_DLLS:
            problems.append(f"{dll}: not a Windows XP system DLL")
        elif known_only and dll not in KNOWN_DLLS:
            problems.append(f"{dll}: imported statically but not a known DLL; "
                            "a copy beside the program would be loaded (delay-load it)")
        for name in functions:
            if name in NOT_ON_XP or (dll == "kernel32.dll" and name.startswith("K32")):
                problems.append(f"{dll}!{name}: not on Windows XP")
    for p in problems:
        print("check-imports:", p)
    print(f"check-imports: {path}: {len(table)} DLLs, "
          f"{sum(len(f) for f in table.values())} functions, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
