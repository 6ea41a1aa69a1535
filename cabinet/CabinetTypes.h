#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Cabinet {

// A member of a cabinet on its way to the target folder.
struct MemberInfo {
  std::wstring relativeFolder;  // "" or "a\\b\\"
  std::wstring fileName;
  std::wstring fullPath;    // target folder + relative folder + file name
  uint32_t size = 0;        // declared in the cabinet
  uint16_t attributes = 0;  // as stored, flags included
  FILETIME fileTime = {};   // UTC; zero when the stored date is invalid
};

// The header of one cabinet file.
struct CabinetInfo {
  long size = 0;
  int folderCount = 0;
  int fileCount = 0;
  int setId = 0;
  int cabinetIndex = 0;
  bool hasReserve = false;
  bool hasPredecessor = false;
  bool hasSuccessor = false;
};

// What FDI reports about a cabinet of a set. Names are as stored (8-bit).
struct CabinetNotice {
  std::string nextCabinet;
  std::string nextDisk;
  std::string cabinetFolder;
  int setId = 0;
  int cabinetIndex = 0;
  int fdiError = 0;
};

// Caller hooks of an extraction; each may be absent. `param` is handed to
// every one of them.
struct Callbacks {
  // false skips the member.
  bool (*beforeCopy)(const MemberInfo& member, void* param) = nullptr;
  void (*afterCopy)(const MemberInfo& member, void* param) = nullptr;
  void (*progress)(const MemberInfo& member, float percent, void* param) = nullptr;
  void (*cabinetInfo)(const CabinetNotice& notice, void* param) = nullptr;
  void (*nextCabinet)(const CabinetNotice& notice, void* param) = nullptr;
  void* param = nullptr;
};

}  // namespace Cabinet
