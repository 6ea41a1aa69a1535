/*
 * Adapts the engine's CP2SPTask to IPackageDownload. Each setter, Start and Stop is forwarded to
 * the task, and MakePackageDownload returns a fresh instance for each download.
 */
#include "wizard/PackageDownload.h"

#include <cstring>
#include <vector>

#include "engine/P2SPEngineApi.h"
#include "engine/P2SPTask.h"

namespace {

class CTaskDownload : public IPackageDownload {
 public:
  void SetUrl(const std::wstring& url) override { task_.SetUrl(url); }
  void SetSavePath(const std::wstring& path) override { task_.SetSavePath(path); }
  std::wstring GetSavePath() const override { return task_.GetSavePath(); }
  void SetMd5(const std::wstring& md5) override { task_.SetMd5(md5); }
  // The task takes the flag as an integer, 1 or 0.
  void SetVerifySignature(bool verify) override { task_.SetVerifySignature(verify ? 1 : 0); }
  void SetObserver(ITaskObserver* observer, int tag) override {
    task_.SetObserver(observer);
    task_.SetTag(tag);
  }
  void Start() override { task_.Start(); }
  void Stop() override { task_.Stop(); }
  // The task fills a fixed-size record, read into a zeroed buffer. The two 64-bit counters are
  // copied out at their offsets, which makes no assumption about the record's alignment. On
  // failure both outputs are left untouched.
  bool GetCounters(uint64_t* total, uint64_t* received) override {
    std::vector<uint8_t> record(p2sp_record::kSize, 0);
    if (!task_.GetProgress(record.data())) return false;
    std::memcpy(total, record.data() + p2sp_record::kTotalOffset, sizeof(*total));
    std::memcpy(received, record.data() + p2sp_record::kReceivedOffset, sizeof(*received));
    return true;
  }

 private:
  CP2SPTask task_;
};

}  // namespace

std::unique_ptr<IPackageDownload> MakePackageDownload() { return std::make_unique<CTaskDownload>(); }
