/*
 * Finds the running executable's path, growing the buffer until the path fits, and asks once
 * whether the native processor is 64-bit.
 */
#include "common/System.h"

#include <windows.h>

std::wstring OwnModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    // A truncated name returns the full buffer size, so only a smaller count means it fit; a
    // failure returns 0 and yields empty.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring OwnModuleFolder() {
  const std::wstring path = OwnModulePath();
  return path.substr(0, path.find_last_of(L'\\'));
}

bool IsNative64BitWindows() {
  static const bool is64 = [] {
    SYSTEM_INFO info = {};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
  }();
  return is64;
}
