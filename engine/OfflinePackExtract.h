#pragma once

#include <windows.h>

#include <string>

// The client's setup package the installer may carry as resource EXE 330.

// The folder the package is written to: "<user temp>{5D71384B-...}\".
std::wstring OfflinePackFolder();

// The package's file name: this program's file name without a leading "S_".
std::wstring OfflinePackFileName();

// |fileName| without a leading "S_" (either letter case), the prefix that
// makes a run silent.
std::wstring WithoutSilentPrefix(const std::wstring& fileName);

// Writes resource EXE 330 of |module| (null: this program) to the package
// file; |path| receives it when it exists and is maker-signed. Once that
// succeeded the process keeps the answer and later calls only repeat it.
bool ExtractCarriedPackage(HMODULE module, std::wstring* path);
