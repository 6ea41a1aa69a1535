/*
 * Binds GDI+'s flat API entries by export name and starts GDI+ once per process, on the first call
 * to Api.
 */
#include "components/sites/Gdiplus.h"

#include "common/SystemLibrary.h"

namespace sites::gp {

namespace {

constexpr UINT32 kGdiplusVersion = 1;

struct StartupInput {
  UINT32 version;
  void* debugCallback;
  BOOL suppressBackgroundThread;
  BOOL suppressExternalCodecs;
};

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn& entry) {
  // A missing export leaves its entry null, which Call reports as kUnavailable.
  entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Table Load() {
  Table table;
  // Stays loaded for the life of the process, like GDI+ itself.
  const HMODULE module = LoadSystemLibrary(L"gdiplus.dll");
  if (!module) return table;
#define SITES_GDIPLUS_BIND(name, result, parameters) Bind(module, #name, table.name);
  SITES_GDIPLUS_ENTRIES(SITES_GDIPLUS_BIND)
#undef SITES_GDIPLUS_BIND
  const StartupInput input = {kGdiplusVersion, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  // started stays false when GdiplusStartup is missing or does not return kOk.
  table.started = table.GdiplusStartup && table.GdiplusStartup(&token, &input, nullptr) == kOk;
  return table;
}

}  // namespace

const Table& Api() {
  // A function-local static makes the load happen once, on the first call.
  static const Table table = Load();
  return table;
}

}  // namespace sites::gp
