#include "tests/support/FolderLink.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "common/FileLinks.h"
#include "common/Handle.h"
#include "tests/support/TestWait.h"

namespace {

#ifndef IO_REPARSE_TAG_MOUNT_POINT
#define IO_REPARSE_TAG_MOUNT_POINT 0xA0000003L
#endif

// The mount-point form of REPARSE_DATA_BUFFER (not in every SDK's headers).
struct MountPointHeader {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
};

bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  CHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  const std::wstring substitute = L"\\??\\" + target;
  const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
  const size_t printBytes = target.size() * sizeof(wchar_t);
  const size_t pathBytes = substituteBytes + printBytes + 2 * sizeof(wchar_t);
  std::vector<BYTE> buffer(sizeof(MountPointHeader) + pathBytes, 0);
  auto* header = reinterpret_cast<MountPointHeader*>(buffer.data());
  header->tag = IO_REPARSE_TAG_MOUNT_POINT;
  header->dataLength = static_cast<WORD>(8 + pathBytes);
  header->substituteLength = static_cast<WORD>(substituteBytes);
  header->printOffset = static_cast<WORD>(substituteBytes + sizeof(wchar_t));
  header->printLength = static_cast<WORD>(printBytes);
  BYTE* paths = buffer.data() + sizeof(MountPointHeader);
  std::memcpy(paths, substitute.c_str(), substituteBytes);
  std::memcpy(paths + header->printOffset, target.c_str(), printBytes);
  DWORD returned = 0;
  const bool made = folder.Valid() &&
                    DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), nullptr, 0, &returned,
                                    nullptr);
  folder.Reset();
  if (!made) RemoveDirectoryW(link.c_str());
  return made;
}

// The host's name of a Windows path (Wine only); empty when unknown.
std::wstring HostPath(const std::wstring& path) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* name = unixName ? unixName(path.c_str()) : nullptr;
  if (!name) return std::wstring();
  std::wstring text(name, name + std::strlen(name));  // the paths in tests are ASCII
  HeapFree(GetProcessHeap(), 0, name);
  return text;
}

// Starts a host program through Wine's "\\?\unix\" form of its path. The
// handle Wine gives for it is not reliably signalled when the program ends:
// callers look for the program's effect instead.
bool StartHostProgram(const std::wstring& program, const std::wstring& arguments) {
  std::wstring image = L"\\\\?\\unix" + program;
  for (wchar_t& c : image) c = c == L'/' ? L'\\' : c;
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(image.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// How a host link shows once made: a link to a folder is reported as a
// link; one to a file is not (Wine 8 opens its target), so its name answers
// with the target's attributes instead.
bool LinkShows(const std::wstring& link, bool toFolder) {
  return toFolder ? IsLink(link) : GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to two seconds for a host program's effect.
bool AwaitLink(const std::wstring& link, bool toFolder, bool present) {
  return testwait::Until([&] { return LinkShows(link, toFolder) == present; }, 2000);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

bool MakeHostLink(const std::wstring& link, const std::wstring& target, bool toFolder) {
  const std::wstring hostTarget = HostPath(target);
  const std::wstring hostLink = HostPath(link);
  if (hostTarget.empty() || hostLink.empty()) return false;
  return StartHostProgram(L"/bin/ln", L"-s " + Quoted(hostTarget) + L" " + Quoted(hostLink)) &&
         AwaitLink(link, toFolder, true);
}

void RemoveHostLink(const std::wstring& link, bool toFolder) {
  const std::wstring hostLink = HostPath(link);
  if (!hostLink.empty() && StartHostProgram(L"/bin/rm", L"-f " + Quoted(hostLink))) {
    AwaitLink(link, toFolder, false);
  }
}

}  // namespace

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

CFolderLink::CFolderLink(const std::wstring& link, const std::wstring& target) : link_(link) {
  if (RunningUnderWine()) {
    hostLink_ = true;
    made_ = MakeHostLink(link, target, true);
  } else {
    made_ = MakeJunction(link, target);
  }
}

CFolderLink::~CFolderLink() {
  if (hostLink_) {
    RemoveHostLink(link_, true);
  } else if (IsLink(link_)) {
    RemoveDirectoryW(link_.c_str());
  }
}

CFileLink::CFileLink(const std::wstring& link, const std::wstring& target) : link_(link) {
  if (RunningUnderWine()) {
    hostLink_ = true;
    made_ = MakeHostLink(link, target, false);
  } else {
    // Resolved at run time: the headers are those of Windows XP, which has none.
    using MakeLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    const auto makeLink = reinterpret_cast<MakeLink>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
    made_ = makeLink && makeLink(link.c_str(), target.c_str(), 0);
  }
}

CFileLink::~CFileLink() {
  if (hostLink_) {
    RemoveHostLink(link_, false);
  } else if (made_) {
    RemoveLink(link_);
  }
}
