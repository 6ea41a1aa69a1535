#pragma once

#include <windows.h>

#include <string>

#include "trust/DescriptorBlock.h"

class COrvSimpleFile;

// The verdict on the descriptor at |path|.
DescriptorVerdict CheckSignedDescriptor(const std::wstring& path);
// The same through |held|, a handle the caller keeps open while it reads the
// file, and through an open file.
DescriptorVerdict CheckSignedDescriptor(HANDLE held, const std::wstring& path);
DescriptorVerdict CheckSignedDescriptor(COrvSimpleFile& file);

// True when the file ends with a valid signature block (kVerified).
bool VerifySignedDescriptor(const std::wstring& path);
