#include "cabinet/CabinetExtract.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <wchar.h>

#include <cstring>

#include "common/FileLinks.h"
#include "common/TextConvert.h"
#include "common/FinalPath.h"
#include "cabinet/CabinetActiveSlot.h"
#include "cabinet/CabinetMemberFile.h"
#include "cabinet/CabinetNames.h"

namespace Cabinet {
namespace {

// How FDI's open callback opens cabinet files, and how IsCabinet does.
constexpr int kCabinetMode = _S_IREAD;
constexpr int kQueryFlags = _O_BINARY | _O_SEQUENTIAL;

CabinetInfo DescribeCabinet(const FDICABINETINFO& header) {
  CabinetInfo info;
  info.size = header.cbCabinet;
  info.folderCount = header.cFolders;
  info.fileCount = header.cFiles;
  info.setId = header.setID;
  info.cabinetIndex = header.iCabinet;
  info.hasReserve = header.fReserve != FALSE;
  info.hasPredecessor = header.hasprev != FALSE;
  info.hasSuccessor = header.hasnext != FALSE;
  return info;
}

}  // namespace

CExtract::CExtract() : CExtract(CFdiLibrary::SystemPath()) {}

CExtract::CExtract(std::wstring libraryPath)
    : threadId_(GetCurrentThreadId()), libraryPath_(std::move(libraryPath)) {}

CExtract::~CExtract() { CleanUp(); }

void CExtract::Abort() { aborted_ = true; }

int CExtract::FileRead(int fd, void* buffer, unsigned size) { return _read(fd, buffer, size); }

int CExtract::FileWrite(int fd, const void* data, unsigned size) { return _write(fd, data, size); }

int CExtract::FileClose(int fd) { return _close(fd); }

long CExtract::FileSeek(int fd, long offset, int origin) { return _lseek(fd, offset, origin); }

namespace {

// Creates (or replaces) an output file without following a link at its
// name, and refuses it where the system resolves it anywhere but the path
// asked (a folder on the way swapped for a link). -1 on failure.
int CreateOutputFile(const std::wstring& path, int flags) {
  CHandle file = CreateFileAt(path, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!file.Valid()) return -1;
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), flags & (_O_BINARY | _O_WRONLY));
  if (fd != -1) file.Release();  // the descriptor owns it now
  return fd;
}

}  // namespace

int CExtract::FileOpen(const std::wstring& path, int flags, int mode) {
  if (flags & _O_CREAT) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  const int fd = (flags & _O_CREAT) ? CreateOutputFile(path, flags) : _wopen(path.c_str(), flags, mode);
  if (fd != 0) return fd;
  // Descriptor 0 is free in a process without standard input (once another
  // thread closes a file), and FDI takes 0 for "no file": a member answered
  // 0 would be skipped. The file moves to another descriptor.
  const int moved = _dup(fd);
  _close(fd);
  return moved;
}

bool CExtract::IsLink(const std::wstring& path) { return ::IsLink(path); }

bool CExtract::SetDecryptionKey(const std::string& key) {
  if (key.empty()) return true;
  return FailOwn(kErrorInvalidParameters);
}

void CExtract::SetCallbacks(const Callbacks& callbacks, DWORD progressIntervalMs) {
  callbacks_ = callbacks;
  progressIntervalMs_ = progressIntervalMs;
}

bool CExtract::CreateFdiContext() {
  errors_.Reset();
  if (!OnCreatingThread()) return FailOwn(kErrorWrongThread);
  if (context_) return true;
  const CExtract* active = ActiveSlot::Get();
  if (active != nullptr && active != this) return FailOwn(kErrorSecondInstance);
  if (!ActiveSlot::Set(this)) return FailFdi(FDIERROR_NONE, ERROR_OUTOFMEMORY);
  if (!fdi_.Load(libraryPath_)) return FailOwn(kErrorLoadLibrary);
  context_ = fdi_.Create(&FdiAlloc, &FdiFree, &FdiOpen, &FdiRead, &FdiWrite, &FdiClose, &FdiSeek,
                         cpu80386, &errors_.fdi);
  if (context_) return true;
  if (!errors_.Failed()) errors_.SetFdi(FDIERROR_ALLOC_FAIL, 0);
  return false;
}

bool CExtract::IsCabinet(const std::wstring& cabinetPath, CabinetInfo* info) {
  errors_.Reset();
  callbackFailure_ = ERF();
  if (!OnCreatingThread()) return FailOwn(kErrorWrongThread);
  if (!context_) return false;
  const int fd = OpenCabinetFile(cabinetPath, kQueryFlags);
  if (fd == -1) return FailFdi(FDIERROR_CABINET_NOT_FOUND, GetLastError());
  FDICABINETINFO header = {};
  const bool cabinet = fdi_.IsCabinet(context_, fd, &header);
  CloseDescriptor(fd);
  if (!cabinet) {
    KeepCallbackFailure();
    // FDIIsCabinet records nothing for a file that is not a cabinet.
    if (!errors_.Failed()) errors_.SetFdi(FDIERROR_NOT_A_CABINET, 0);
    return false;
  }
  *info = DescribeCabinet(header);
  return true;
}

bool CExtract::ExtractFile(const std::wstring& cabinetPath, const std::wstring& targetFolder) {
  if (!OnCreatingThread()) return FailOwn(kErrorWrongThread);
  if (!context_) return false;
  errors_.Reset();
  callbackFailure_ = ERF();
  DiscardOutputFile();
  nextCabinet_.clear();
  if (!SetTarget(targetFolder)) return FailOwn(kErrorInvalidParameters);
  if (IsLink(target_)) return FailFdi(FDIERROR_TARGET_FILE, kLinkRefusedError);
  const PathParts cabinet = SplitAtLastBackslash(cabinetPath);
  if (cabinet.folder.size() < 2 || cabinet.file.size() < 2) {
    return FailOwn(kErrorInvalidParameters);
  }
  CopyCabinetSet(WideToUtf8(cabinet.folder), WideToUtf8(cabinet.file));
  // A member still open never got its close notification: it is incomplete.
  DiscardOutputFile();
  if (aborted_ && !errors_.Failed()) errors_.SetFdi(FDIERROR_USER_ABORT, 0);
  return !errors_.Failed();
}

void CExtract::CleanUp() {
  CloseAllDescriptors();
  if (context_) fdi_.Destroy(context_);
  context_ = nullptr;
  ActiveSlot::ClearIf(this);
  fdi_.Unload();
}

bool CExtract::SetTarget(const std::wstring& targetFolder) {
  if (targetFolder.size() < 3) return false;
  target_ = targetFolder;
  if (target_.back() != L'\\') target_ += L'\\';
  // "MEMORY\" would ask for extraction into memory, which this installer
  // never uses; it is refused like any other invalid target.
  return _wcsicmp(target_.c_str(), L"MEMORY\\") != 0;
}

// FDICopy gets UTF-8 text, which the open callback turns back into UTF-16.
// A split set is followed part by part: each part names the next one.
void CExtract::CopyCabinetSet(const std::string& folder, std::string name) {
  partsCopied_ = 0;
  while (true) {
    nextCabinet_.clear();
    partInfoSeen_ = false;
    std::string folderText = folder;
    const bool copied = fdi_.Copy(context_, &name[0], &folderText[0], &FdiNotify, this);
    ++partsCopied_;
    if (!copied) {
      KeepCallbackFailure();
      // FDI failed without saying why.
      if (!errors_.Failed()) errors_.SetFdi(FDIERROR_CORRUPT_CABINET, GetLastError());
      return;
    }
    if (nextCabinet_.empty() || aborted_) return;
    name = nextCabinet_;
  }
}

int CExtract::OpenCabinetFile(const std::wstring& path, int flags) {
  const int fd = FileOpen(path, flags, kCabinetMode);
  if (fd != -1) descriptors_[fd] = Descriptor();
  return fd;
}

UINT CExtract::ReadCabinetFile(int fd, void* buffer, UINT size) {
  // After an abort FDI gets no more input: it stops decompressing at once
  // rather than at the next notification.
  if (aborted_) {
    if (!callbackFailure_.fError) RecordCallbackFailure(FDIERROR_USER_ABORT, 0);
    return static_cast<UINT>(-1);
  }
  const int read = FileRead(fd, buffer, size);
  const auto entry = descriptors_.find(fd);
  if (entry == descriptors_.end()) return static_cast<UINT>(read);
  Descriptor& descriptor = entry->second;
  const bool check = !descriptor.signatureChecked && descriptor.position == 0 && size >= 4;
  if (read > 0) descriptor.position += read;
  if (!check) return static_cast<UINT>(read);
  descriptor.signatureChecked = true;
  return CheckSignature(buffer, read) ? static_cast<UINT>(read) : static_cast<UINT>(-1);
}

// "MSCF" is a cabinet; "CRYP" an encrypted one, which needs a key we never
// have; anything else is no cabinet.
bool CExtract::CheckSignature(const void* buffer, int size) {
  if (size >= 4 && std::memcmp(buffer, "MSCF", 4) == 0) return true;
  if (size >= 4 && std::memcmp(buffer, "CRYP", 4) == 0) {
    errors_.own = kErrorEncrypted;
    return false;
  }
  RecordCallbackFailure(FDIERROR_NOT_A_CABINET, 0);
  return false;
}

UINT CExtract::WriteOutput(int fd, const void* data, UINT size) {
  if (output_.Is(fd) && size > output_.member.size - output_.written) {
    // Never more than the size the member declared (and the caller saw).
    RecordCallbackFailure(FDIERROR_TARGET_FILE, ERROR_FILE_TOO_LARGE);
    Abort();
    return static_cast<UINT>(-1);
  }
  const int written = FileWrite(fd, data, size);
  if (!output_.Is(fd)) return static_cast<UINT>(written);
  if (written < 0 || static_cast<UINT>(written) != size) {
    // FDI may carry on after a failed write; the member must not.
    RecordCallbackFailure(FDIERROR_TARGET_FILE, GetLastError());
    Abort();
    return static_cast<UINT>(written);
  }
  output_.written += static_cast<uint32_t>(written);
  ReportProgress(false);
  return static_cast<UINT>(written);
}

LONG CExtract::SeekCabinetFile(int fd, LONG offset, int origin) {
  const long position = FileSeek(fd, offset, origin);
  const auto entry = descriptors_.find(fd);
  if (entry != descriptors_.end() && position != -1) entry->second.position = position;
  return position;
}

// FDI closes a member's file itself only when it gives up on the member.
int CExtract::CloseFromFdi(int fd) {
  if (!output_.Is(fd)) return CloseDescriptor(fd);
  DiscardOutputFile();
  return 0;
}

int CExtract::CloseDescriptor(int fd) {
  const int result = FileClose(fd);
  if (output_.Is(fd)) output_ = OutputFile();
  descriptors_.erase(fd);
  return result;
}

void CExtract::DiscardOutputFile() {
  if (output_.fd == -1) return;
  const std::wstring path = output_.member.fullPath;
  CloseDescriptor(output_.fd);
  DeleteMemberFile(path);
}

void CExtract::CloseAllDescriptors() {
  DiscardOutputFile();
  while (!descriptors_.empty()) CloseDescriptor(descriptors_.begin()->first);
}

bool CExtract::FailOwn(int code) {
  errors_.own = code;
  return false;
}

bool CExtract::FailFdi(int code, DWORD win32Error) {
  errors_.SetFdi(code, win32Error);
  return false;
}

void CExtract::RecordCallbackFailure(int code, DWORD win32Error) {
  errors_.SetFdi(code, win32Error);
  callbackFailure_ = errors_.fdi;
}

void CExtract::KeepCallbackFailure() {
  if (callbackFailure_.fError) errors_.fdi = callbackFailure_;
}

// FDI's callbacks. File operations reach the instance active on this thread.

void* DIAMONDAPI CExtract::FdiAlloc(ULONG size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void DIAMONDAPI CExtract::FdiFree(void* memory) { HeapFree(GetProcessHeap(), 0, memory); }

INT_PTR DIAMONDAPI CExtract::FdiOpen(char* path, int flags, int) {
  CExtract* self = ActiveSlot::Get();
  if (self == nullptr || path == nullptr) return -1;
  return self->OpenCabinetFile(Utf8ToWide(path), flags);
}

UINT DIAMONDAPI CExtract::FdiRead(INT_PTR fd, void* buffer, UINT size) {
  CExtract* self = ActiveSlot::Get();
  if (self == nullptr) return static_cast<UINT>(-1);
  return self->ReadCabinetFile(static_cast<int>(fd), buffer, size);
}

UINT DIAMONDAPI CExtract::FdiWrite(INT_PTR fd, void* data, UINT size) {
  CExtract* self = ActiveSlot::Get();
  if (self == nullptr) return static_cast<UINT>(-1);
  return self->WriteOutput(static_cast<int>(fd), data, size);
}

int DIAMONDAPI CExtract::FdiClose(INT_PTR fd) {
  CExtract* self = ActiveSlot::Get();
  if (self == nullptr) return -1;
  return self->CloseFromFdi(static_cast<int>(fd));
}

LONG DIAMONDAPI CExtract::FdiSeek(INT_PTR fd, LONG offset, int origin) {
  CExtract* self = ActiveSlot::Get();
  if (self == nullptr) return -1;
  return self->SeekCabinetFile(static_cast<int>(fd), offset, origin);
}

INT_PTR DIAMONDAPI CExtract::FdiNotify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION notice) {
  auto* self = static_cast<CExtract*>(notice->pv);
  return self->Notify(type, *notice);
}

}  // namespace Cabinet
