#pragma once

#include <string>

#include "startup/StartupSequence.h"

// Appends the name of every start-up step to a file, one per line. Test
// builds use it to show the order of the steps of a real run.
class CStepTraceFile : public IStepRecorder {
 public:
  explicit CStepTraceFile(std::wstring path) : path_(std::move(path)) {}
  void Record(const char* step) override;

 private:
  std::wstring path_;
};
