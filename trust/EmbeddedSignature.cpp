#include "trust/EmbeddedSignature.h"

#include <windows.h>

#include "common/Module.h"

bool HasEmbeddedSignatureRecord(const std::wstring& path) {
  // Mapped as data: nothing of the file runs.
  CModule image(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!image.Get()) return false;
  return FindResourceW(image.Get(), MAKEINTRESOURCEW(kEmbeddedSignatureId),
                       kEmbeddedSignatureType) != nullptr;
}
