#include "startup/StartupMessages.h"

#include "resources/StringTable.h"

CSystemStartupMessages& CSystemStartupMessages::Default() {
  static CSystemStartupMessages messages;
  return messages;
}

int CSystemStartupMessages::ShowMessage(unsigned stringId) { return Show(stringId, MB_OK); }

int CSystemStartupMessages::ShowConfirm(unsigned stringId) {
  return Show(stringId, MB_OKCANCEL);
}

// Shown in a silent run too: these boxes end the start-up, and the user
// (or whoever deploys) must see why.
int CSystemStartupMessages::Show(unsigned stringId, UINT buttons) {
  const std::wstring text = LoadResourceString(stringId);
  const std::wstring caption = LoadResourceString(kStrMessageCaption);
  const int answer = messageBox_(nullptr, text.c_str(), caption.c_str(), buttons | MB_ICONINFORMATION);
  if (answer == IDOK) return kAnswerOk;
  if (answer == IDCANCEL) return kAnswerCancel;
  return kAnswerClosed;
}
