// The network library: libcurl's easy interface behind one export that
// fills an entry-point table, plus option 1024 (the caller's proxy choice is
// final: proxy variables of the environment are not consulted).
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <windows.h>

#include <cstdarg>
#include <cstring>

#include "net/NetLibraryTable.h"

namespace {

// Each wrapper takes and returns handles as void* and results as int, so the table's entries carry
// plain signatures.
int GlobalInit(long flags) { return curl_global_init(flags); }
void GlobalCleanup() { curl_global_cleanup(); }
void* EasyInit() { return curl_easy_init(); }
void EasyCleanup(void* handle) { curl_easy_cleanup(handle); }
int EasyPerform(void* handle) { return curl_easy_perform(handle); }

// Forwards one option with the argument type its number implies.
int SetOption(void* handle, int option, ...) {
  va_list args;
  va_start(args, option);
  CURLcode result = CURLE_OK;
  // This is checked before the ranges below because its number falls where libcurl's long options
  // lie. With any argument other than 1, nothing is set and CURLE_OK is returned.
  if (option == kNetOptionProxyIsFinal) {
    // An explicit CURLOPT_PROXY (empty for none) already wins over the
    // environment; "no exceptions" keeps NO_PROXY from widening it.
    if (va_arg(args, long) == 1) result = curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
  } else if (option < CURLOPTTYPE_OBJECTPOINT) {
    // libcurl numbers its options by argument type: a long below CURLOPTTYPE_OBJECTPOINT, then
    // pointers, then callbacks, then curl_off_t. The option's number alone therefore decides how
    // the vararg is read.
    result = curl_easy_setopt(handle, static_cast<CURLoption>(option), va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = curl_easy_setopt(handle, static_cast<CURLoption>(option), va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = curl_easy_setopt(handle, static_cast<CURLoption>(option), va_arg(args, void (*)()));
  } else {
    result = curl_easy_setopt(handle, static_cast<CURLoption>(option), va_arg(args, curl_off_t));
  }
  va_end(args);
  return result;
}

void* StringListAppend(void* list, const char* text) {
  return curl_slist_append(static_cast<curl_slist*>(list), text);
}
void StringListFree(void* list) { curl_slist_free_all(static_cast<curl_slist*>(list)); }

// Multipart forms take their pairs through va_list-free CURLFORM_ARRAY.
int FormAdd(void** first, void** last, ...) {
  va_list args;
  va_start(args, last);
  // There are slots for 31 pairs plus the closing CURLFORM_END. Reading stops at the caller's
  // CURLFORM_END or after 31 pairs, and each value is read as a const char*.
  curl_forms forms[32];
  int count = 0;
  for (;;) {
    const int option = va_arg(args, int);
    if (option == CURLFORM_END || count == 31) break;
    forms[count].option = static_cast<CURLformoption>(option);
    forms[count].value = va_arg(args, const char*);
    ++count;
  }
  va_end(args);
  forms[count].option = CURLFORM_END;
  return curl_formadd(reinterpret_cast<curl_httppost**>(first),
                      reinterpret_cast<curl_httppost**>(last), CURLFORM_ARRAY, forms,
                      CURLFORM_END);
}

void FormFree(void* form) { curl_formfree(static_cast<curl_httppost*>(form)); }
void* ShareInit() { return curl_share_init(); }

int GetInfo(void* handle, int info, ...) {
  va_list args;
  va_start(args, info);
  // The one vararg is passed on as a pointer, which must point to the type libcurl writes for
  // |info|.
  const CURLcode result = curl_easy_getinfo(handle, static_cast<CURLINFO>(info), va_arg(args, void*));
  va_end(args);
  return result;
}

}  // namespace

extern "C" __declspec(dllexport) int InitLibs(NetLibraryTable* table) {
  // A null table, or one too small to hold its size field, yields -1.
  if (!table || table->size < sizeof(unsigned)) return -1;
  NetLibraryTable filled = {};
  filled.size = sizeof(NetLibraryTable);
  filled.globalInit = GlobalInit;
  filled.globalCleanup = GlobalCleanup;
  filled.easyInit = EasyInit;
  filled.easyCleanup = EasyCleanup;
  filled.easyPerform = EasyPerform;
  filled.setOption = SetOption;
  filled.stringListAppend = StringListAppend;
  filled.stringListFree = StringListFree;
  filled.formAdd = FormAdd;
  filled.formFree = FormFree;
  filled.shareInit = ShareInit;
  filled.getInfo = GetInfo;
  // Only as many bytes as the caller's table declares are written, so a shorter table receives
  // just its leading entries, and its size field then records the bytes written.
  const unsigned size = table->size < sizeof(filled) ? table->size : sizeof(filled);
  std::memcpy(table, &filled, size);
  table->size = size;
  // The result counts the pointer-sized slots after the size field that were filled.
  return static_cast<int>((size - sizeof(unsigned)) / sizeof(void*));
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
