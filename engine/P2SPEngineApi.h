#pragma once

#include <cstdint>

// The peer-assisted engine's exports and its query record, shared by the
// engine library and the installer's bridge.
extern "C" {
using P2SPInitFn = int (*)(int flags);
using P2SPLoginFn = int (*)();
using P2SPUninitFn = int (*)();
using P2SPCreateTaskFn = int (*)(int kind, const wchar_t* address, const wchar_t* savePath);
using P2SPQueryTaskFn = int (*)(int handle, uint8_t* record);
using P2SPStartTaskFn = int (*)(int handle);
using P2SPStopTaskFn = int (*)(int handle);
using P2SPStopSeedFn = int (*)(int handle);
using P2SPGetFinishMessageFn = int (*)(int handle, wchar_t* text, int size);
using P2SPRemoveTaskFn = int (*)(int handle);
using P2SPSetConfigInfoFn = int (*)(const wchar_t* name, const wchar_t* value);
using P2SPUpdateRegInfoFn = int (*)();
using P2SPSetOptionFn = int (*)(int option, int value);
}

// The 596-byte query record.
namespace p2sp_record {
inline constexpr unsigned kSize = 596;
inline constexpr unsigned kTotalOffset = 8;     // unsigned 64-bit
inline constexpr unsigned kReceivedOffset = 16;  // unsigned 64-bit
inline constexpr unsigned kStateOffset = 69;     // 8-bit

enum State : uint8_t {
  kRunning = 0,
  kFinished = 1,
  kCancelled = 2,
  kError = 3,
  kStopped = 4,
  kRemoved = 5,
  kNoFile = 6,
};
}  // namespace p2sp_record
