// What runs when an exception escapes: the process ends at once.
//
// The toolchain's default handler prints the exception's demangled type to
// stderr, which a GUI program does not have; its demangler alone adds about
// 50 KB to the executable. Defining the handler here keeps that code out.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
