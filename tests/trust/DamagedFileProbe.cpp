// Runs the trusted-file gate on the file named on the command line, with a
// firewall entry added the way the installer adds its own. A file the gate
// refuses with the damaged-file message ends this process through
// ExitInstaller (exit code 1, the entry removed first); a gate that returns
// ends it with 99 (trusted) or 98 (refused quietly) after the removal.
#include "common/ProcessExit.h"
#include "common/System.h"
#include "trust/TrustedFile.h"
#include "firewall/Firewall.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  AddFirewallExceptionUntilExit(OwnModulePath(), L"damaged_file_probe");
  const int code = CheckTrustedOrRefuse(argv[1], false) ? 99 : 98;
  RunBeforeExit();
  return code;
}
