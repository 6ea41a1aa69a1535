/*
 * Keeps the process's skin unpack folder and the themes folder derived from it, both behind one
 * mutex. ThemesFolder builds its path on the first call after the unpack folder is set, and
 * setting the folder again clears that path so it is rebuilt.
 */
#include "skin/SkinFolders.h"

#include <windows.h>

#include <mutex>
#include <vector>

namespace {

struct Folders {
  std::mutex lock;
  std::wstring unpack;
  std::wstring themes;
};

Folders& State() {
  static Folders folders;
  return folders;
}

std::wstring LongPathOf(const std::wstring& path) {
  const DWORD needed = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return path;
  std::vector<wchar_t> buffer(needed);
  const DWORD written = GetLongPathNameW(path.c_str(), buffer.data(), needed);
  // A result of zero, or one at least as large as the buffer, falls back to |path| unchanged.
  return written == 0 || written >= needed ? path : std::wstring(buffer.data(), written);
}

}  // namespace

void SetSkinUnpackFolder(const std::wstring& folder) {
  Folders& state = State();
  const std::lock_guard<std::mutex> guard(state.lock);
  state.unpack = folder;
  state.themes.clear();
}

std::wstring SkinUnpackFolder() {
  Folders& state = State();
  const std::lock_guard<std::mutex> guard(state.lock);
  return state.unpack;
}

std::wstring ThemesFolder() {
  Folders& state = State();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (state.themes.empty() && !state.unpack.empty()) {
    state.themes = LongPathOf(state.unpack) + L"\\themes";
  }
  return state.themes;
}

std::wstring ThemesPath(const std::wstring& name) { return ThemesFolder() + L"\\" + name; }
