#include "startup/StartupMessages.h"

#include "controls/MessageBox.h"

CBoxStartupMessages& CBoxStartupMessages::Default() {
  static CBoxStartupMessages messages;
  return messages;
}

int CBoxStartupMessages::ShowMessage(unsigned stringId) { return ::ShowMessage(stringId); }

// The question is the same box: OK answers yes, cancel and close no.
int CBoxStartupMessages::ShowConfirm(unsigned stringId) { return ::ShowMessage(stringId); }
