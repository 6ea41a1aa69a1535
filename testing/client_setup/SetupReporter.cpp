/*
 * Turns the four setup events into reports for the installer's window, all through Report. In the
 * posted variant each report is a posted message carrying the code and value. Otherwise it is a
 * WM_COPYDATA block, sent with a time-out, that names the sender window in wParam.
 */
#include "testing/client_setup/SetupReporter.h"

#include "testing/client_setup/SetupProtocol.h"

void CSetupReporter::Started() {
  // WM_COPYDATA receivers learn of the start from the first progress report.
  if (post_) Report(setup_protocol::kStarted, nullptr);
}

void CSetupReporter::Progress(DWORD percent) { Report(setup_protocol::kProgress, &percent); }

void CSetupReporter::Succeeded() { Report(setup_protocol::kSucceeded, nullptr); }

void CSetupReporter::Finished() { Report(setup_protocol::kFinished, nullptr); }

// Returns at once without a target window. A null value posts 0 as lParam, or sends a block with
// cbData 0 and no data pointer.
void CSetupReporter::Report(ULONG_PTR code, const DWORD* value) {
  if (!target_) return;
  if (post_) {
    PostMessageW(target_, setup_protocol::kReportMessage, code, value ? *value : 0);
    return;
  }
  COPYDATASTRUCT data = {};
  data.dwData = code;
  data.cbData = value ? sizeof(*value) : 0;
  data.lpData = const_cast<DWORD*>(value);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(target_, WM_COPYDATA, reinterpret_cast<WPARAM>(sender_),
                      reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG,
                      setup_protocol::kSendTimeoutMs, &answer);
}
