#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/TaskObserver.h"

// The client package's download as the install page drives it; the engine's
// download task does the work (tests give a fake).
class IPackageDownload {
 public:
  virtual ~IPackageDownload() = default;
  virtual void SetUrl(const std::wstring& url) = 0;
  virtual void SetSavePath(const std::wstring& path) = 0;
  virtual std::wstring GetSavePath() const = 0;
  virtual void SetMd5(const std::wstring& md5) = 0;
  virtual void SetVerifySignature(bool verify) = 0;
  // Notifications go to |observer| with |tag| as their parameter.
  virtual void SetObserver(ITaskObserver* observer, int tag) = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The declared and the received bytes so far; false before there are any.
  virtual bool GetCounters(uint64_t* total, uint64_t* received) = 0;
};

// The download task of the engine (direct or through the peer engine).
std::unique_ptr<IPackageDownload> MakePackageDownload();
