#include "wizard/InstallFrame.h"

#include <cwctype>

#include "common/TextConvert.h"
#include "resources/StringTable.h"
#include "skin/SkinLoad.h"
#include "wizard/NewMainDialog.h"
#include "wizard/StandInFrame.h"

namespace {

IInstallFrame* gFrame = nullptr;

constexpr unsigned kNearlyDoneFrom = 98;

}  // namespace

std::wstring ProgressCaption(unsigned percent, const std::wstring& caption) {
  if (percent >= kNearlyDoneFrom &&
      ToLower(caption) == ToLower(LoadResourceString(kStrCaptionNearlyDone))) {
    return LoadResourceString(kStrNearlyDone);
  }
  return caption + L" " + std::to_wstring(percent) + L"%";
}

IInstallFrame& InstallFrame() {
  if (gFrame) return *gFrame;
  // The UI library draws the frame once it has taken the skin; without it
  // the main window stands in.
  if (IsUiLibraryReady()) return NewMainDialog();
  return StandInFrame();
}

void SetInstallFrame(IInstallFrame* frame) { gFrame = frame; }
