/*
 * Binds the GDI+ entry table once by export name, with one pointer per ORV_GDIPLUS_ENTRIES entry.
 * When the library is missing, the table stays all null with loaded false, and gdip::Call answers
 * kUnavailable.
 */
#include "skin/GdiplusApi.h"

#include "common/RunLog.h"
#include "common/SystemLibrary.h"

namespace gdip {
namespace {

// GetProcAddress gives null for a missing export, so only that entry stays null.
template <typename Entry>
void Bind(HMODULE module, const char* name, Entry* entry) {
  *entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Table LoadTable() {
  Table table;
  // Never unloaded: bitmaps and fonts live until the process ends.
  const HMODULE module = LoadSystemLibrary(L"gdiplus.dll");
  if (!module) {
    runlog::Write(L"graphics", L"gdiplus.dll did not load: no pictures will be drawn");
    return table;
  }
#define ORV_GDIPLUS_BIND(name, result, parameters) Bind(module, #name, &table.name);
  // One Bind per entry. loaded becomes true even when some entries are missing, so calls still go
  // through Call.
  ORV_GDIPLUS_ENTRIES(ORV_GDIPLUS_BIND)
#undef ORV_GDIPLUS_BIND
  table.loaded = true;
  return table;
}

}  // namespace

const Table& Api() {
  static const Table table = LoadTable();
  return table;
}

}  // namespace gdip
