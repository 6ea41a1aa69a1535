/*
 * Turns cabinet resources of a module into extracted folders. The resource bytes are used in
 * place, written to a GUID-named scratch file, extracted from there, and the scratch file is
 * removed when its CScratchCabinet leaves scope. Callers either name a target folder or get a new
 * private "{GUID}.tmp" folder under the work root, which is deleted again if unpacking fails.
 */
#include "cabinet/ResourceUnpacker.h"

#include <objbase.h>

#include <cstdio>

#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/Handle.h"
#include "common/PrivateFolder.h"
#include "common/TextConvert.h"
#include "common/WorkRoot.h"
#include "cabinet/CabinetExtract.h"
#include "cabinet/ScratchCabinet.h"

namespace {

constexpr size_t kChunk = 4096;
constexpr int kNameTries = 10;


bool UnpackToFreshFolderIn(const ResourceBytes& bytes, const std::wstring& base,
                           std::wstring* folder) {
  // An empty base gives no place for the folder, so nothing is created.
  if (base.empty()) return false;
  std::wstring fresh;
  if (!FreshTempName(base, &fresh) || !CreatePrivateFolder(fresh)) return false;
  // The same base also receives the scratch cabinet file, beside the new folder.
  if (UnpackBytesInto(bytes, fresh, base)) {
    *folder = fresh;
    return true;
  }
  DeleteFolderTree(fresh);
  return false;
}

}  // namespace

bool LoadResourceBytes(HMODULE module, const wchar_t* type, unsigned id, ResourceBytes* bytes) {
  if (!module) module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!info) return false;
  HGLOBAL loaded = LoadResource(module, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  bytes->data = static_cast<const uint8_t*>(data);
  bytes->size = SizeofResource(module, info);
  return true;
}

std::wstring NewGuidText() {
  GUID g;
  if (FAILED(CoCreateGuid(&g))) return std::wstring();
  return GuidText(g);
}

bool FreshTempName(const std::wstring& folder, std::wstring* path) {
  for (int i = 0; i < kNameTries; ++i) {
    const std::wstring guid = NewGuidText();
    // A failed CoCreateGuid ends the search at once instead of using the remaining tries.
    if (guid.empty()) return false;
    const std::wstring candidate = WithBackslash(folder) + guid + L".tmp";
    if (!PathExists(candidate)) {
      *path = candidate;
      return true;
    }
  }
  return false;
}

bool WriteAllBytes(HANDLE file, const ResourceBytes& bytes) {
  for (size_t offset = 0; offset < bytes.size;) {
    // Each write is at most kChunk bytes: 10000 bytes go out as 4096, 4096 and 1808; zero bytes
    // write nothing and succeed.
    const DWORD length = static_cast<DWORD>(bytes.size - offset < kChunk ? bytes.size - offset : kChunk);
    DWORD written = 0;
    // A short write counts as a failure, just like a failed call.
    if (!WriteFile(file, bytes.data + offset, length, &written, nullptr) || written != length) {
      return false;
    }
    offset += length;
  }
  return true;
}

bool WriteNewFile(const std::wstring& path, const ResourceBytes& bytes) {
  // CREATE_NEW fails on an existing file, so any old one is deleted first.
  DeleteFileW(path.c_str());
  CHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.Valid() && WriteAllBytes(file.Get(), bytes);
}

bool UnpackBytesInto(const ResourceBytes& bytes, const std::wstring& targetFolder,
                     const std::wstring& scratchFolder, const ScratchWritten& written) {
  CScratchCabinet cabinet;
  if (!cabinet.Write(scratchFolder, bytes)) return false;
  // The hook runs while the scratch file is still open and before the target folder is created.
  if (written) written(cabinet.Path());
  // cabinet's destructor, which deletes the scratch file, runs only after this extraction has
  // returned.
  return CreateFolderTree(targetFolder) && ExtractCabinetToFolder(cabinet.Path(), targetFolder);
}

bool UnpackResourceInto(HMODULE module, const wchar_t* type, unsigned id,
                        const std::wstring& targetFolder, const std::wstring& scratchFolder) {
  ResourceBytes bytes;
  if (!LoadResourceBytes(module, type, id, &bytes)) return false;
  // An empty scratchFolder falls back to the work folder; if that is empty too, nothing is
  // unpacked.
  const std::wstring scratch = scratchFolder.empty() ? WorkFolder() : scratchFolder;
  return !scratch.empty() && UnpackBytesInto(bytes, targetFolder, scratch);
}

bool UnpackResourceToFreshFolder(HMODULE module, const wchar_t* type, unsigned id,
                                 std::wstring* folder) {
  ResourceBytes bytes;
  if (!LoadResourceBytes(module, type, id, &bytes)) return false;
  return UnpackToFreshFolderIn(bytes, WorkFolder(), folder);
}
