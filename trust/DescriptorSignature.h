#pragma once

#include <windows.h>

#include <string>

class COrvSimpleFile;

// Verdicts: 3 verified; 1 the block was read but the signature does not
// verify; 0 the file cannot be opened or read, or has no block.
int CheckSignedDescriptor(const std::wstring& path);
// The same through |held|, a handle the caller keeps open while it reads the
// file, and through an open file.
int CheckSignedDescriptor(HANDLE held, const std::wstring& path);
int CheckSignedDescriptor(COrvSimpleFile& file);

// True when the file ends with a valid signature block (verdict 3).
bool VerifySignedDescriptor(const std::wstring& path);
