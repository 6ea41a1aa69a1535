#pragma once

#include <string>

// Resource type and id of a signature record embedded in a file's
// resources (type/length records naming the signature kind, texts and two
// 64-bit values).
inline constexpr wchar_t kEmbeddedSignatureType[] = L"ORVSIGN";
inline constexpr unsigned kEmbeddedSignatureId = 1;

// True when the file is a PE image whose resources hold such a record.
bool HasEmbeddedSignatureRecord(const std::wstring& path);
