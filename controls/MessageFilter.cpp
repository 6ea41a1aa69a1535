/*
 * Keeps, for each thread, a list of message filters and one WH_GETMESSAGE hook that offers every
 * message taken from the queue to them, newest first. The first filter that claims a message turns
 * it into WM_NULL, so the loop that took it dispatches nothing. AddMessageFilter sets the hook
 * with the first filter, and RemoveMessageFilter drops it with the last.
 */
#include "controls/MessageFilter.h"

#include <algorithm>
#include <vector>

#include "common/ScopedHandle.h"

namespace {

struct HookTraits {
  using Type = HHOOK;
  static HHOOK None() { return nullptr; }
  static bool IsValid(HHOOK hook) { return hook != nullptr; }
  static void Close(HHOOK hook) { UnhookWindowsHookEx(hook); }
};

struct ThreadFilters {
  std::vector<IThreadMessageFilter*> filters;
  CScopedHandle<HookTraits> hook;
};

ThreadFilters& Filters() {
  // thread_local gives each thread its own list and hook, which matches a hook set for
  // GetCurrentThreadId only.
  thread_local ThreadFilters filters;
  return filters;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  // Only a message leaving the queue; a look without taking it is not one.
  if (code == HC_ACTION && removal == PM_REMOVE) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    // A filter may add or remove filters while it runs.
    const std::vector<IThreadMessageFilter*> filters = Filters().filters;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
      if (!(*it)->PreTranslateMessage(message)) continue;
      // The loop still dispatches the MSG, but as WM_NULL that dispatch does nothing.
      message->message = WM_NULL;
      break;
    }
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

bool AddMessageFilter(IThreadMessageFilter* filter) {
  ThreadFilters& thread = Filters();
  if (!filter) return false;
  if (!thread.hook.Valid()) {
    thread.hook.Reset(SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr,
                                        GetCurrentThreadId()));
    if (!thread.hook.Valid()) return false;
  }
  // A filter added twice is kept once.
  if (std::find(thread.filters.begin(), thread.filters.end(), filter) == thread.filters.end()) {
    thread.filters.push_back(filter);
  }
  return true;
}

void RemoveMessageFilter(IThreadMessageFilter* filter) {
  ThreadFilters& thread = Filters();
  thread.filters.erase(std::remove(thread.filters.begin(), thread.filters.end(), filter),
                       thread.filters.end());
  if (thread.filters.empty()) thread.hook.Reset();
}
