// Runs the trusted-file gate on the file named on the command line. A file
// the gate refuses with the damaged-file message ends this process with 0;
// a gate that returns ends it with 99 (trusted) or 98 (refused quietly).
#include "config/TrustedFile.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  return CheckTrustedOrRefuse(argv[1], false) ? 99 : 98;
}
