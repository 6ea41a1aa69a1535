/*
 * Stands in for the installer's statistics interface by turning each call into a short text line,
 * appended under a mutex, so that reports from worker threads can be compared afterwards as one
 * ordered list.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "telemetry/Statistics.h"

// Records what the code under test reports, as readable lines:
// "report 29", "report 19 time", "event 1000/9", "event 129 extra", "from x".
class CRecordingStatistics : public IInstallStatistics {
 public:
  void Report(int status) override { Add("report " + std::to_string(status)); }
  void ReportWithTime(int status, uint32_t) override {
    Add("report " + std::to_string(status) + " time");
  }
  void SendInstStat(int soft, int status) override {
    Add("event " + std::to_string(soft) + "/" + std::to_string(status));
  }
  void SendInstStatEx(int status, const std::wstring& extra) override {
    Add("event " + std::to_string(status) + (extra.empty() ? "" : " extra"));
  }
  // Each wide character is narrowed to a char on its own, so only ASCII text reads back as it was
  // written.
  void SetFrom(const std::wstring& from) override { Add("from " + std::string(from.begin(), from.end())); }

  // Returns a copy taken under the lock, so the caller can look at it while workers keep adding.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};
