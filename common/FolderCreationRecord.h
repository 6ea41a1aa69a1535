#pragma once

#include <string>
#include <vector>

// The folders a test created on the way to a path (to try a folder that does
// not exist yet): each is recorded as it is made, and all are removed again
// when the record ends, the most recently created first, whatever the test
// found. Only empty folders go (RemoveDirectory): what someone put in one
// meanwhile keeps it.
class CFolderCreationRecord {
 public:
  CFolderCreationRecord() = default;
  ~CFolderCreationRecord();
  CFolderCreationRecord(const CFolderCreationRecord&) = delete;
  CFolderCreationRecord& operator=(const CFolderCreationRecord&) = delete;

  void Add(const std::wstring& folder) { folders_.push_back(folder); }
  const std::vector<std::wstring>& Folders() const { return folders_; }

 private:
  std::vector<std::wstring> folders_;
};
