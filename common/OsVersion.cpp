/*
 * Asks GetVersionExW for the major and minor version reported to this process, or gives 0.0 when
 * that call fails.
 */
#include "common/OsVersion.h"

#include <windows.h>

OsVersion QueryReportedOsVersion() {
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&info)) return OsVersion{};
#pragma GCC diagnostic pop
  return OsVersion{info.dwMajorVersion, info.dwMinorVersion};
}
