#include "wizard/StandInFrame.h"

#include "common/RunLog.h"
#include "config/CommandParser.h"
#include "controls/MessageBox.h"
#include "resources/Codes.h"
#include "resources/StringTable.h"

namespace {

// A question's text and its two answers (the OK and the cancel button).
struct Question {
  unsigned text;
  unsigned okText;
  unsigned cancelText;
  int okAnswer;
  int cancelAnswer;
};

bool QuestionOf(int type, Question* question) {
  switch (type) {
    case 1:
      *question = {kStrAskUpgradeText, kStrAskUpgradeNow, kStrAskUpgradeLater, 1, 2};
      return true;
    case 2:
      *question = {kStrAskPrivacyText, kStrAskContinue, kStrAskGiveUp, 3, 4};
      return true;
    case 3:
      *question = {kStrAskExitText, kStrAskContinue, kStrAskGiveUp, 6, 7};
      return true;
    default:
      return false;
  }
}

}  // namespace

void CStandInFrame::Create() {
  Record(L"Create");
  created_ = true;
  Show(true);
}

void CStandInFrame::Show(bool show) {
  Record(show ? L"Show 1" : L"Show 0");
  if (!created_ || !host_) return;
  if (show && CCommandParser::IsSilent()) return;
  // After the turn of the message loop, as the frame's own window would:
  // the page switch that follows a Create has hidden the main window by then.
  PostMessageW(host_, kMsgStandInFrameShow, show ? 1 : 0, 0);
}

void CStandInFrame::DisableClose() { Record(L"DisableClose"); }

void CStandInFrame::SetProgressText(unsigned percent, const std::wstring& caption) {
  Record(L"Progress " + ProgressCaption(percent, caption));
}

void CStandInFrame::ShowFinished() { Record(L"ShowFinished"); }

void CStandInFrame::AskUser(int type, HWND owner) {
  Record(L"AskUser " + std::to_wstring(type));
  Question question;
  if (!QuestionOf(type, &question)) return;
  const std::wstring text =
      FormatResourceString(question.text, {LoadResourceString(kStrProductName)});
  const int answer = ShowConfirm(text, LoadResourceString(question.okText),
                                 LoadResourceString(question.cancelText));
  // The box's close button ends it without an answer.
  if (answer == kBoxOk) SendMessageW(owner, kMsgMessageBoxAnswer, question.okAnswer, 0);
  if (answer == kBoxCancel) SendMessageW(owner, kMsgMessageBoxAnswer, question.cancelAnswer, 0);
}

std::vector<std::wstring> CStandInFrame::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void CStandInFrame::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void CStandInFrame::Record(const std::wstring& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A progress text repeated on every tick is written to the log once.
  const bool repeated = !calls_.empty() && calls_.back() == call;
  calls_.push_back(call);
  if (!repeated) runlog::Write(L"frame", call);
}

CStandInFrame& StandInFrame() {
  static CStandInFrame frame;
  return frame;
}
