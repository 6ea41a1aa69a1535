#include "cabinet/ScratchCabinet.h"

#include "cabinet/ResourceUnpacker.h"

CScratchCabinet::~CScratchCabinet() {
  if (!file_.Valid()) return;
  file_.Reset();
  DeleteFileW(path_.c_str());
}

bool CScratchCabinet::Write(const std::wstring& folder, const ResourceBytes& bytes) {
  std::wstring path;
  if (file_.Valid() || !FreshTempName(folder, &path)) return false;
  // Readers are let in (the extractor opens the file again); writers,
  // renames and deletes are not.
  file_.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.Valid()) return false;
  path_ = path;
  return WriteAllBytes(file_.Get(), bytes);
}
