/*
 * Zeroes a string's characters with SecureZeroMemory, which is not dropped as a dead store, and
 * then clears the string; only the wide overload reports each wipe to a test observer.
 */
#include "common/SecureWipe.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<WipeObserver> gObserver{nullptr};

}  // namespace

void WipeText(std::wstring& text) {
  if (!text.empty()) {
    SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
    if (const WipeObserver observer = gObserver.load()) observer(text.data(), text.size());
  }
  text.clear();
}

void WipeText(std::string& text) {
  if (!text.empty()) SecureZeroMemory(&text[0], text.size());
  text.clear();
}

void SetWipeObserverForTesting(WipeObserver observer) { gObserver.store(observer); }
