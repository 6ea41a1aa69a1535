#pragma once

namespace Cabinet {

class CExtract;

// The process-wide thread-local slot that holds the extraction instance
// active on the calling thread; FDI's file callbacks find it here.
namespace ActiveSlot {

CExtract* Get();
// False when the slot cannot be stored.
bool Set(CExtract* instance);
// Empties the calling thread's slot when it holds `instance`.
void ClearIf(const CExtract* instance);

}  // namespace ActiveSlot
}  // namespace Cabinet
