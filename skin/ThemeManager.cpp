/*
 * Picks the skin's face once per process, makes the shared font from it and logs the choice.
 */
#include "skin/ThemeManager.h"

#include "common/DeviceContext.h"
#include "common/OsVersion.h"
#include "common/RunLog.h"
#include "skin/FaceChoice.h"

namespace {

// Negative: a character height of 12 logical units rather than a cell height.
constexpr int kSharedFontHeight = -12;

}  // namespace

CThemeManager& CThemeManager::Instance() {
  static CThemeManager manager;
  return manager;
}

void CThemeManager::InitFont() {
  try {
    const CWindowDc screen;
    found_ = FoundFaceBits(QueryReportedOsVersion().major,
                           [&screen] { return EnumerateFaceBits(screen.Get()); });
    face_ = ChooseFace(found_);
    font_.Reset(CreateFontW(kSharedFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                            GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FF_SWISS, face_.c_str()));
    runlog::Write(L"fonts", L"face \"" + face_ + L"\"");
  } catch (...) {
    // A failed choice leaves the system's default font.
  }
}
