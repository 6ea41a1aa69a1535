#include "wizard/InstallFrame.h"

#include <cwctype>

#include "common/TextConvert.h"
#include "resources/StringTable.h"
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
  return StandInFrame();
}

void SetInstallFrame(IInstallFrame* frame) { gFrame = frame; }
