/*
 * Default behaviour for render objects: each setter swaps in the new value and returns the old
 * one, and the base Measure only reports the current rectangle and returns 0.
 */
#include "skin/RenderObject.h"

#include <utility>

int CRenderObjectBase::SetId(int id) { return std::exchange(id_, id); }

int CRenderObjectBase::SetFlag(int flag) { return std::exchange(flag_, flag); }

int CRenderObjectBase::Measure(RECT* out, int) {
  if (out) *out = rect_;
  return 0;
}

void CRenderObjectBase::GetRect(RECT* out) {
  if (out) *out = rect_;
}

bool CRenderObjectBase::IsUnplaced() const {
  return rect_.left == 0 && rect_.top == 0 && rect_.right == 0 && rect_.bottom == 0;
}
