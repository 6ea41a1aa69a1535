#pragma once

#include <cstdint>
#include <string>

#include "net/NetLibrary.h"

// One libcurl transfer through the network library: the easy handle and the
// string lists handed to it, released together when the transfer goes.
// Every libcurl transfer of the installer goes through this class.
class CCurlTransfer {
 public:
  CCurlTransfer();
  ~CCurlTransfer();
  CCurlTransfer(const CCurlTransfer&) = delete;
  CCurlTransfer& operator=(const CCurlTransfer&) = delete;

  // False when the library gave no handle: Perform then fails.
  bool Valid() const { return handle_ != nullptr; }

  template <typename T>
  void Set(int option, T value) {
    if (handle_) CNetLibrary::Instance().SetOption(handle_, option, value);
  }
  // A complete header line, sent with the request.
  void AddHeader(const std::string& line);
  // A resolver override "host:port:address".
  void AddResolve(const std::string& entry);

  // Runs the transfer on the calling thread: libcurl's result code
  // (curl_result::kFailedInit without a handle).
  int Perform();

  // The answer's declared body length; -1 when it gave none.
  int64_t DeclaredLength();

 private:
  void* handle_ = nullptr;
  void* headers_ = nullptr;
  void* resolve_ = nullptr;
};
