#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/FileSystem.h"

// Unpacking of the cabinets the installer carries in its resources: the
// resource is written to a fresh temporary file, kept open so that nobody
// can replace it, extracted and the file deleted again.

struct ResourceBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The bytes of resource |type|/|id| of |module| (null: this executable).
bool LoadResourceBytes(HMODULE module, const wchar_t* type, unsigned id, ResourceBytes* bytes);

// A new GUID as "{XXXXXXXX-XXXX-xxxx-XXXX-XXXXXXXXXXXX}" (third group in
// lower case).
std::wstring NewGuidText();

// "<folder><GUID>.tmp" that does not exist yet; up to 10 names are tried.
// |folder| ends with a backslash.
bool FreshTempName(const std::wstring& folder, std::wstring* path);

// Writes |bytes| to the open |file| in 4096-byte chunks.
bool WriteAllBytes(HANDLE file, const ResourceBytes& bytes);

// Replaces |path| by a new file holding |bytes|.
bool WriteNewFile(const std::wstring& path, const ResourceBytes& bytes);

// Called with the scratch file's path once the cabinet is written there and
// before it is extracted (tests look in at that moment).
using ScratchWritten = std::function<void(const std::wstring& scratchPath)>;

// Extracts the cabinet |bytes| into |targetFolder| (created when missing)
// through a fresh scratch file in |scratchFolder|, deleted afterwards.
bool UnpackBytesInto(const ResourceBytes& bytes, const std::wstring& targetFolder,
                     const std::wstring& scratchFolder, const ScratchWritten& written = {});

// Extracts cabinet resource |type|/|id| into |targetFolder| (created when
// missing). The cabinet passes through a fresh file in |scratchFolder|
// (the work root, common/WorkRoot.h, when empty), deleted afterwards.
bool UnpackResourceInto(HMODULE module, const wchar_t* type, unsigned id,
                        const std::wstring& targetFolder, const std::wstring& scratchFolder = L"");

// Extracts cabinet resource |type|/|id| into a fresh "{GUID}.tmp" folder of
// the work root. The folder is new and private (common/PrivateFolder.h). |folder|
// receives the folder, without a trailing backslash.
bool UnpackResourceToFreshFolder(HMODULE module, const wchar_t* type, unsigned id,
                                 std::wstring* folder);
