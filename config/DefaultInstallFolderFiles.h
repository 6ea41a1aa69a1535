#pragma once

#include <string>

// File-system questions of the default install folder's choice, beside
// IsFolderWritable and IsOrvSafeFolderFree.
namespace installfiles {

// |path| exists and is not a folder.
bool IsExistingFile(const std::wstring& path);

// |path| is a folder with an entry other than "." and "..".
bool IsNonEmptyFolder(const std::wstring& path);

}  // namespace installfiles
