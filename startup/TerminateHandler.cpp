// What runs when an exception escapes: the process takes the same way out as
// every other exit, ExitInstaller, so that what the start-up registered to
// happen before any exit (removing the firewall rule for the installer's own
// executable) happens, and ends with kExitCodeEscapedException.
//
// The toolchain's default handler prints the exception's demangled type to
// stderr, which a GUI program does not have; its demangler alone adds about
// 50 KB to the executable. Defining the handler here keeps that code out.
#include "common/ProcessExit.h"

namespace __gnu_cxx {

void __verbose_terminate_handler() { ExitInstaller(kExitCodeEscapedException); }

}  // namespace __gnu_cxx
