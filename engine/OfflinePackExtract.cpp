/*
 * Writes the package embedded in the program's resources into a per-user work folder and keeps it
 * only when it carries the maker's signature. ExtractCarriedPackage serializes callers on a
 * process-wide mutex and remembers the first successful path; WritePackage builds the target from
 * OfflinePackFolder and OfflinePackFileName.
 */
#include "engine/OfflinePackExtract.h"

#include <mutex>

#include "common/FileSystem.h"
#include "common/WorkRoot.h"
#include "cabinet/ResourceUnpacker.h"
#include "trust/FileSignature.h"

namespace {

constexpr wchar_t kFolderName[] = L"{5D71384B-38EA-4fe7-8C03-64840F939E27}";
constexpr unsigned kPackageResource = 330;

// The process-wide memory of a package already extracted and verified.
struct Extracted {
  std::mutex mutex;
  bool done = false;
  std::wstring path;
};

Extracted& ProcessExtracted() {
  static Extracted extracted;
  return extracted;
}

bool WritePackage(HMODULE module, std::wstring* path) {
  ResourceBytes bytes;
  if (!LoadResourceBytes(module, L"EXE", kPackageResource, &bytes)) return false;
  const std::wstring folder = OfflinePackFolder();
  const std::wstring name = OfflinePackFileName();
  if (folder.empty() || name.empty() || !CreateFolderTree(folder)) return false;
  const std::wstring target = folder + name;
  if (!WriteNewFile(target, bytes)) return false;
  if (!FileExists(target)) return false;
  if (!IsFileSignedByMaker(target)) {
    // No package to keep (the placeholder, or a file not the maker's).
    DeleteFileW(target.c_str());
    return false;
  }
  *path = target;
  return true;
}

}  // namespace

std::wstring OfflinePackFolder() {
  const std::wstring root = WorkFolder();
  // An empty work folder gives an empty result, and WritePackage then gives up before creating
  // anything.
  return root.empty() ? std::wstring() : root + kFolderName + L"\\";
}

std::wstring OfflinePackFileName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // Zero means failure, and a length of MAX_PATH means the name was cut short, so both give an
  // empty name.
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring name(path, length);
  // With no separator, npos + 1 wraps to 0 and the whole name is kept; "C:\dl\S_setup.exe" becomes
  // "setup.exe".
  return WithoutSilentPrefix(name.substr(name.find_last_of(L"\\/") + 1));
}

std::wstring WithoutSilentPrefix(const std::wstring& fileName) {
  const bool prefixed = fileName.size() >= 2 && (fileName[0] == L'S' || fileName[0] == L's') &&
                        fileName[1] == L'_';
  return prefixed ? fileName.substr(2) : fileName;
}

bool ExtractCarriedPackage(HMODULE module, std::wstring* path) {
  Extracted& extracted = ProcessExtracted();
  std::lock_guard<std::mutex> lock(extracted.mutex);
  // Only a success is remembered: after a failure, done stays false and the next call writes the
  // resource again.
  if (!extracted.done) extracted.done = WritePackage(module, &extracted.path);
  if (extracted.done) *path = extracted.path;
  return extracted.done;
}
