#pragma once

#include <cstddef>
#include <string>

// Overwrites the characters of |text| in place, then clears it: what it
// held (a password) is gone before its buffer goes back to the heap.
void WipeText(std::wstring& text);
void WipeText(std::string& text);

// Tests only: called after each wide wipe with the buffer and the number of
// characters it held, while the buffer still belongs to its string; null
// turns it off.
using WipeObserver = void (*)(const wchar_t* buffer, size_t chars);
void SetWipeObserverForTesting(WipeObserver observer);
