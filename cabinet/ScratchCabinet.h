#pragma once

#include <string>

#include "common/Handle.h"

struct ResourceBytes;

// A carried cabinet on its way through a scratch file: written to a new
// file and kept open, without write or delete sharing, until the extraction
// is done, so that no other process can replace or change it in between.
// The extractor's own read-only open still succeeds. Deleted on destruction.
class CScratchCabinet {
 public:
  CScratchCabinet() = default;
  ~CScratchCabinet();
  CScratchCabinet(const CScratchCabinet&) = delete;
  CScratchCabinet& operator=(const CScratchCabinet&) = delete;

  // Creates "<folder><GUID>.tmp" (it must not exist yet) and writes |bytes|.
  bool Write(const std::wstring& folder, const ResourceBytes& bytes);
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
  CHandle file_;
};
