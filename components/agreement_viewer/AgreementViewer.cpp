// The licence and privacy viewer: shows one RTF file, read-only, in a
// window with the title its command line gives:
//   AgreementViewer.exe /Content="<file>" /Title="<title>"
#include <windows.h>

#include <string>

#include "common/SystemLibrary.h"
#include "components/agreement_viewer/RtfContent.h"
#include "components/agreement_viewer/ViewerArguments.h"
#include "components/agreement_viewer/ViewerWindow.h"

namespace {

enum ViewerExit : int {
  kExitClosed = 0,
  kExitNoContent = 2,     // no /Content= on the command line
  kExitUnreadable = 3,    // missing, too large or not RTF
  kExitNoWindow = 4,      // the rich edit library or the window could not be made
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  RestrictDllSearchToSystemFolder();
  ViewerArguments arguments;
  if (!ParseViewerArguments(GetCommandLineW(), &arguments)) return kExitNoContent;
  std::string rtf;
  if (!ReadRtfFile(arguments.content, kMaxRtfBytes, &rtf)) return kExitUnreadable;
  CViewerWindow window;
  if (!window.Create(instance, arguments.title, rtf)) return kExitNoWindow;
  window.Run();
  return kExitClosed;
}
