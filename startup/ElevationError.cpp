/*
 * Turns an elevation failure code into a message and shows it, unless the run is silent or the
 * code is quiet. The text is the resource message, followed for real codes by the number and the
 * system's own text. CBoxElevationMessages shows it in the skinned box after readying fonts and
 * graphics.
 */
#include "startup/ElevationError.h"

#include <windows.h>

#include "resources/StringTable.h"
#include "config/CommandParser.h"
#include "controls/MessageBox.h"
#include "skin/CommonFont.h"
#include "skin/GdiplusInitializer.h"
#include "skin/ThemeManager.h"

namespace {

constexpr int kCancelled = ERROR_CANCELLED;  // 1223
// LaunchAsUser sets this as the thread's last error when another installer holds its guard.
constexpr int kGuardBusy = -2;
// The system elevation's LastErrorCode gives this when the failing call set no error.
constexpr int kNoCode = -1;
constexpr DWORD kSystemTextChars = 260;

}  // namespace

void CBoxElevationMessages::ShowError(const std::wstring& text) {
  // The theme font, the base font and the GDI+ session must exist before the box draws; the
  // session object ends when this call returns.
  CThemeManager::Instance().InitFont();
  CCommonFont::BaseFont();
  const CGdiplusInitializer graphics;
  ShowConfirm(text, L"", LoadResourceString(kStrOk));
}

CBoxElevationMessages& CBoxElevationMessages::Default() {
  static CBoxElevationMessages messages;
  return messages;
}

bool IsQuietElevationCode(int code) {
  return code == 0 || code == kCancelled || code == kGuardBusy;
}

std::wstring SystemErrorText(int code) {
  wchar_t buffer[kSystemTextChars] = {};
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code),
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                                 kSystemTextChars, nullptr);
  // FormatMessageW returns 0 on failure, so an unknown code gives an empty text; system messages
  // end in CR LF, which the loop drops.
  std::wstring text(buffer, n < kSystemTextChars ? n : 0);
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L'\r' && c != L'\n') out.push_back(c);
  }
  return out;
}

std::wstring ElevationErrorText(int code) {
  const std::wstring text = LoadResourceString(kStrElevationFailed);
  if (code == kNoCode) return text;
  return text + FormatResourceString(kStrElevationErrorCode,
                                     {std::to_wstring(code), SystemErrorText(code)});
}

void ShowElevationError(int code, IElevationMessages& messages) {
  if (CCommandParser::IsSilent() || IsQuietElevationCode(code)) return;
  messages.ShowError(ElevationErrorText(code));
}

void ShowElevationError(int code) { ShowElevationError(code, CBoxElevationMessages::Default()); }
