#pragma once

#include <windows.h>

#include <string>

#include "controls/PicButton.h"
#include "controls/PicStatic.h"
#include "controls/ShadowEdge.h"
#include "skin/DrawBkg.h"
#include "skin/Image.h"
#include "skin/MemoryDc.h"

// The answers of the skinned message box.
enum MessageBoxResult : int {
  kBoxOk = 1,      // the OK button
  kBoxCancel = 2,  // the cancel button; a silent run's answer to a confirmation
  kBoxClosed = 8,  // the close button, Alt+F4 or Escape
};

// Flags of ShowMessageText.
enum MessageBoxFlags : unsigned {
  kBoxIcon = 0x00000040,             // the information icon
  kBoxAlternativeIcon = 0x00000020,  // the warning icon
  kBoxHideEmptyButtons = 0x10000000,  // a button without a replacement text is hidden
};

// The two lines of a message: the text before its first line feed, and
// after it (of two paragraphs, the second).
struct MessageLines {
  std::wstring upper;
  std::wstring lower;
};
MessageLines SplitMessageText(const std::wstring& text);

// The installer's modal message box (template IDD_MESSAGE_BOX): a picture
// background with an optional icon, a title line, two text lines, OK and
// cancel picture buttons and a close button, inside a drop shadow.
class CMessageBox : public IDrawBkg {
 public:
  static constexpr int kHeight = 180;

  CMessageBox(const std::wstring& title, const std::wstring& text, unsigned flags);
  ~CMessageBox() override;
  CMessageBox(const CMessageBox&) = delete;
  CMessageBox& operator=(const CMessageBox&) = delete;

  // Replacement texts of the buttons; empty keeps the template's text.
  void SetButtonTexts(const std::wstring& okText, const std::wstring& cancelText);
  // Shows the box over |parent| and answers how it was closed.
  int DoModal(HWND parent);

  void DrawBkg(HDC dc, const RECT& screenRect) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void OnInitDialog();
  void PaintBackground();
  void SetUpButton(CPicButton* button, int id, const std::wstring& text, int left);
  void SetUpLines();
  void SetUpCaptionRow();
  void Centre();
  void AddShadow();
  void OnCommand(int id);

  HWND window_ = nullptr;
  std::wstring title_;
  std::wstring text_;
  unsigned flags_;
  std::wstring okText_;
  std::wstring cancelText_;
  CImage background_;
  CImage icon_;
  CImage alternativeIcon_;
  CImage shadowPicture_;  // outlives the shadow, which draws from it
  CCachedPicture cached_;
  CPicButton ok_;
  CPicButton cancel_;
  CPicButton close_;
  CPicStatic upper_;
  CPicStatic lower_;
  CPicStatic titleLine_;
  ShadowEdgePtr shadow_;
};

// The message of string |stringId| with the icon.
int ShowMessage(unsigned stringId);
// |text| with |flags| (MessageBoxFlags).
int ShowMessageText(const std::wstring& text, unsigned flags);
// A question with the buttons |okText| and |cancelText|, an empty one
// hidden; a silent run answers kBoxCancel without showing it.
int ShowConfirm(const std::wstring& text, const std::wstring& okText,
                const std::wstring& cancelText);
