#pragma once

#include <windows.h>

#include <string>

#include "controls/MessageBox.h"

// The message boxes the start-up checks show, by string id: caption string
// 175, information icon, OK and Cancel buttons. Tests answer with a fake.
class IStartupMessages {
 public:
  virtual ~IStartupMessages() = default;
  // A notice; the answer is rarely of interest.
  virtual int ShowMessage(unsigned stringId) = 0;
  // A question: kBoxOk, kBoxCancel or kBoxClosed.
  virtual int ShowConfirm(unsigned stringId) = 0;
};

// The installer's skinned message box (both buttons shown), in a silent run
// as well: these boxes end the start-up, and whoever deploys must see why.
class CBoxStartupMessages : public IStartupMessages {
 public:
  int ShowMessage(unsigned stringId) override;
  int ShowConfirm(unsigned stringId) override;

  // The process-wide default instance.
  static CBoxStartupMessages& Default();
};
