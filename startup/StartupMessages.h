#pragma once

#include <windows.h>

#include <string>

// Answers of the installer's message boxes.
enum MessageAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerClosed = 8,
};

// The message boxes the start-up checks show, by string id: caption string
// 175, information icon, OK and Cancel buttons. The skinned box implements
// this too; tests answer with a fake.
class IStartupMessages {
 public:
  virtual ~IStartupMessages() = default;
  // A notice; the answer is rarely of interest.
  virtual int ShowMessage(unsigned stringId) = 0;
  // A question: kAnswerOk, kAnswerCancel or kAnswerClosed.
  virtual int ShowConfirm(unsigned stringId) = 0;
};

using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

// The system's message box with the same texts and caption, shown in a
// silent run as well.
class CSystemStartupMessages : public IStartupMessages {
 public:
  explicit CSystemStartupMessages(MessageBoxFunction messageBox = MessageBoxW)
      : messageBox_(messageBox) {}
  int ShowMessage(unsigned stringId) override;
  int ShowConfirm(unsigned stringId) override;

  // The process-wide default instance.
  static CSystemStartupMessages& Default();

 private:
  int Show(unsigned stringId, UINT buttons);
  MessageBoxFunction messageBox_;
};
