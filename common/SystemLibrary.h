#pragma once

#include <windows.h>

#include <string>

// Where the installer finds libraries. It usually starts from a Downloads
// folder that anyone with the user's rights can write to, so no library is
// ever looked for by bare name: system libraries come from the system folder,
// the maker's libraries by their full path with their dependencies searched
// beside them and in the system folder, never in the installer's folder.
// SystemLibrary.cpp uses no standard-library strings (those helpers are
// inline here): the components that carry it for the delay-load hook stay
// small.

// Limits the process's library search to the system folder where the system
// can (SetDefaultDllDirectories); false where it cannot (Windows XP, Vista
// and Windows 7 without the update).
bool RestrictDllSearchToSystemFolder();

// Loads system library |name| ("version.dll") from the system folder.
HMODULE LoadSystemLibrary(const wchar_t* name);

// Loads the library at the full path |path|; the libraries it imports are
// taken from its own folder and the system folder.
HMODULE LoadLibraryByFullPath(const wchar_t* path);
inline HMODULE LoadLibraryByFullPath(const std::wstring& path) {
  return LoadLibraryByFullPath(path.c_str());
}

// The system folder, without a trailing backslash; empty when unknown.
inline std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(folder, n);
}
