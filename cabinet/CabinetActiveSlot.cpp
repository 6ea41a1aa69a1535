/*
 * Keeps one CExtract pointer per thread in a single process-wide TLS index allocated on first use.
 * Get and Set fail when no index could be had, and ClearIf empties the slot only for its own
 * instance.
 */
#include "cabinet/CabinetActiveSlot.h"

#include <windows.h>

namespace Cabinet {
namespace ActiveSlot {
namespace {

// One TLS index for the process, released at exit.
class CTlsIndex {
 public:
  CTlsIndex() : index_(TlsAlloc()) {}
  ~CTlsIndex() {
    if (Valid()) TlsFree(index_);
  }
  CTlsIndex(const CTlsIndex&) = delete;
  CTlsIndex& operator=(const CTlsIndex&) = delete;
  bool Valid() const { return index_ != TLS_OUT_OF_INDEXES; }
  DWORD Get() const { return index_; }

 private:
  DWORD index_;
};

const CTlsIndex& Index() {
  static const CTlsIndex index;
  return index;
}

}  // namespace

CExtract* Get() {
  if (!Index().Valid()) return nullptr;
  return static_cast<CExtract*>(TlsGetValue(Index().Get()));
}

bool Set(CExtract* instance) { return Index().Valid() && TlsSetValue(Index().Get(), instance); }

void ClearIf(const CExtract* instance) {
  // The comparison means that one instance's clean-up never empties a slot held by another
  // instance.
  if (Get() == instance) Set(nullptr);
}

}  // namespace ActiveSlot
}  // namespace Cabinet
