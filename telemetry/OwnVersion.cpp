/*
 * Reads the running executable's version text on the first call and hands the same cached string
 * to every later call.
 */
#include "telemetry/OwnVersion.h"

#include <windows.h>

#include "common/VersionText.h"

const std::wstring& GetOwnFileVersion() {
  static const std::wstring version = [] {
    wchar_t path[MAX_PATH];
    std::wstring text;
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return text;
    if (!GetFileVersionText(path, &text, 8191)) text.clear();
    return text;
  }();
  return version;
}
