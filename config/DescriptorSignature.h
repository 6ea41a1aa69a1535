#pragma once

#include <string>

// Verdicts: 3 verified; 1 the block was read but the signature does not
// verify; 0 the file cannot be opened or read, or has no block.
int CheckSignedDescriptor(const std::wstring& path);

// True when the file ends with a valid signature block (verdict 3).
bool VerifySignedDescriptor(const std::wstring& path);
