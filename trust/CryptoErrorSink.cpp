// OpenSSL's error queue, dropped. The installer never reads OpenSSL's
// error details (a failed check is simply a failed check), and the queue's
// set-up links the library's whole provider machinery into the executable
// (about a megabyte). Linked as an object of the executable, these
// definitions take the place of the library's own.
#include <openssl/err.h>

#include <cstdarg>

extern "C" {

void ERR_new(void) {}

void ERR_set_debug(const char*, int, const char*) {}

void ERR_set_error(int, int, const char*, ...) {}

void ERR_vset_error(int, int, const char*, va_list) {}

}  // extern "C"
