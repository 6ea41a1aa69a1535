#pragma once

#include <string>

// Where the skin was unpacked, for the process: written once by the unpack,
// read by the hand-over to the UI library and by the layouts' paths.

void SetSkinUnpackFolder(const std::wstring& folder);
// Empty until the unpack succeeded.
std::wstring SkinUnpackFolder();
// The unpack folder's long-path form followed by "\themes", made on first
// use.
std::wstring ThemesFolder();
// "<themes folder>\<name>".
std::wstring ThemesPath(const std::wstring& name);
