#pragma once

#include <initializer_list>
#include <string>

#include "resources/Codes.h"

// The text of string resource |id| of the running executable; empty when
// the resource is missing.
std::wstring LoadResourceString(unsigned id);

// The text of string resource |id| with each "%s" or "%d" replaced, in
// order, by the next of |args| (taken as they are: nothing in them is read
// as a format). Placeholders past the last argument stay as they are.
std::wstring FormatResourceString(unsigned id, std::initializer_list<std::wstring> args);
