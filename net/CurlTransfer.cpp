/*
 * Wraps one libcurl easy handle from the network library singleton together with its header and
 * resolver string lists. AddHeader and AddResolve grow the lists, Perform attaches them to the
 * handle, and the destructor frees the handle before both lists.
 */
#include "net/CurlTransfer.h"

#include "net/CurlOptions.h"

CCurlTransfer::CCurlTransfer() : handle_(CNetLibrary::Instance().EasyInit()) {}

CCurlTransfer::~CCurlTransfer() {
  CNetLibrary& net = CNetLibrary::Instance();
  if (handle_) net.EasyCleanup(handle_);
  net.StringListFree(headers_);
  net.StringListFree(resolve_);
}

void CCurlTransfer::AddHeader(const std::string& line) {
  // A failed append leaves the list as it was.
  if (void* grown = CNetLibrary::Instance().StringListAppend(headers_, line.c_str())) headers_ = grown;
}

void CCurlTransfer::AddResolve(const std::string& entry) {
  if (void* grown = CNetLibrary::Instance().StringListAppend(resolve_, entry.c_str())) resolve_ = grown;
}

int CCurlTransfer::Perform() {
  if (!handle_) return curl_result::kFailedInit;
  // Attached here rather than on each append, so every line added before Perform is sent.
  if (headers_) Set(curl_option::kHttpHeader, headers_);
  if (resolve_) Set(curl_option::kResolve, resolve_);
  return CNetLibrary::Instance().EasyPerform(handle_);
}

int64_t CCurlTransfer::DeclaredLength() {
  int64_t length = -1;
  if (!handle_ ||
      CNetLibrary::Instance().GetInfo(handle_, curl_info::kContentLengthDownload, &length) != 0) {
    return -1;
  }
  return length;
}
