#pragma once

// The entry-point table the network library "OrvNetBase.dll" fills through
// its one export, InitLibs. The entry points follow the libcurl easy
// interface and take libcurl's option numbers. Shared by the library and
// the installer; |size| lets either side tell an older table.
extern "C" {

struct NetLibraryTable {
  unsigned size;  // sizeof(NetLibraryTable) as the caller knows it
  int (*globalInit)(long flags);
  void (*globalCleanup)();
  void* (*easyInit)();
  void (*easyCleanup)(void* handle);
  int (*easyPerform)(void* handle);
  int (*setOption)(void* handle, int option, ...);
  void* (*stringListAppend)(void* list, const char* text);
  void (*stringListFree)(void* list);
  int (*formAdd)(void** first, void** last, ...);
  void (*formFree)(void* form);
  void* (*shareInit)();
  int (*getInfo)(void* handle, int info, ...);
};

// Fills |table| (up to table->size bytes); answers the number of entry
// points filled, or a negative number on failure.
using InitLibsFn = int (*)(NetLibraryTable* table);

}  // extern "C"

// Option the library adds to libcurl's: 1 means the proxy settings given on
// the handle are final (the proxy variables of the environment are ignored).
inline constexpr int kNetOptionProxyIsFinal = 1024;
