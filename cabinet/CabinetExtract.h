#pragma once

#include <windows.h>
#include <fdi.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "cabinet/CabinetError.h"
#include "cabinet/CabinetLibrary.h"
#include "cabinet/CabinetTypes.h"

// Extracts every member of a cabinet file (or of the split set it starts)
// into `targetFolder`, which must exist; "%d" in the path stands for the
// first part's number. True when every member was extracted. A target
// folder, member folder or existing member file that is a link fails the
// extraction: nothing is written through a link. Writes diagnostic lines to
// the standard output.
bool ExtractCabinetToFolder(const std::wstring& cabinetPath, const std::wstring& targetFolder);

// Bounds of what one extraction may write; 0 leaves a bound open.
struct ExtractLimits {
  uint32_t maxMemberBytes = 0;  // the size a member declares
  uint64_t maxTotalBytes = 0;   // every member together
  unsigned maxMembers = 0;
};

// The same within |limits|: the first member past a bound stops the
// extraction, and the answer is false (members extracted before it stay for
// the caller to remove).
bool ExtractCabinetToFolder(const std::wstring& cabinetPath, const std::wstring& targetFolder,
                            const ExtractLimits& limits);

namespace Cabinet {

// One extraction over the File Decompression Interface of Cabinet.dll:
// construct, create the FDI context, query and extract one cabinet (or
// split set), destroy. Every operation runs on the creating thread, and a
// thread holds one active instance at a time (FDI's file callbacks find it
// through a thread-local slot).
class CExtract {
 public:
  CExtract();
  // For tests: a different DLL in place of the system's Cabinet.dll.
  explicit CExtract(std::wstring libraryPath);
  CExtract(const CExtract&) = delete;
  CExtract& operator=(const CExtract&) = delete;

  // The file operations FDI works through, overridable; the destructor
  // comes after them so that they keep their places.
  virtual void Abort();
  virtual int FileRead(int fd, void* buffer, unsigned size);
  virtual int FileWrite(int fd, const void* data, unsigned size);
  virtual int FileClose(int fd);
  virtual long FileSeek(int fd, long offset, int origin);
  // With _O_CREAT the file's attributes are first reset, so that a read-only
  // file can be overwritten. Never answers descriptor 0, which FDI takes for
  // "no file".
  virtual int FileOpen(const std::wstring& path, int flags, int mode);
  // Whether `path` itself is a link (junction, symbolic link); the target
  // folder and what already stands at a member's folders and file are asked.
  virtual bool IsLink(const std::wstring& path);
  virtual ~CExtract();

  // This installer's cabinets are never encrypted: only the empty key
  // (decryption off) is accepted.
  bool SetDecryptionKey(const std::string& key);
  void SetCallbacks(const Callbacks& callbacks, DWORD progressIntervalMs);
  bool CreateFdiContext();
  bool IsCabinet(const std::wstring& cabinetPath, CabinetInfo* info);
  bool ExtractFile(const std::wstring& cabinetPath, const std::wstring& targetFolder);
  // Destroys the FDI context, empties the thread's slot, frees the DLL.
  void CleanUp();

  // Our error when set, else FDI's.
  int ErrorCode() const { return errors_.own != 0 ? errors_.own : errors_.fdi.erfOper; }
  int FdiError() const { return errors_.fdi.erfOper; }
  int OwnError() const { return errors_.own; }
  DWORD Win32Error() const { return static_cast<DWORD>(errors_.fdi.erfType); }
  std::wstring ErrorText() const { return Cabinet::ErrorText(errors_); }

 private:
  struct Descriptor {
    long position = 0;
    bool signatureChecked = false;
  };
  struct OutputFile {
    int fd = -1;
    MemberInfo member;
    uint32_t written = 0;
    DWORD lastReport = 0;
    bool Is(int other) const { return fd != -1 && fd == other; }
  };

  // FDI's callbacks.
  static void* DIAMONDAPI FdiAlloc(ULONG size);
  static void DIAMONDAPI FdiFree(void* memory);
  static INT_PTR DIAMONDAPI FdiOpen(char* path, int flags, int mode);
  static UINT DIAMONDAPI FdiRead(INT_PTR fd, void* buffer, UINT size);
  static UINT DIAMONDAPI FdiWrite(INT_PTR fd, void* data, UINT size);
  static int DIAMONDAPI FdiClose(INT_PTR fd);
  static LONG DIAMONDAPI FdiSeek(INT_PTR fd, LONG offset, int origin);
  static INT_PTR DIAMONDAPI FdiNotify(FDINOTIFICATIONTYPE type, PFDINOTIFICATION notice);

  // File callbacks of the active instance.
  int OpenCabinetFile(const std::wstring& path, int flags);
  UINT ReadCabinetFile(int fd, void* buffer, UINT size);
  UINT WriteOutput(int fd, const void* data, UINT size);
  LONG SeekCabinetFile(int fd, LONG offset, int origin);
  int CloseFromFdi(int fd);
  bool CheckSignature(const void* buffer, int size);

  // Notifications (CabinetNotify.cpp).
  INT_PTR Notify(FDINOTIFICATIONTYPE type, const FDINOTIFICATION& notice);
  INT_PTR OnCabinetInfo(const FDINOTIFICATION& notice);
  INT_PTR OnCopyFile(const FDINOTIFICATION& notice);
  INT_PTR StartMember(const MemberInfo& member);
  INT_PTR OnCloseFile(const FDINOTIFICATION& notice);
  INT_PTR OnNextCabinet(const FDINOTIFICATION& notice);
  bool DescribeMember(const std::wstring& name, const FDINOTIFICATION& notice,
                      MemberInfo* member) const;
  bool AcceptSetPart(int setId, int cabinetIndex);
  CabinetNotice MakeNotice(const FDINOTIFICATION& notice) const;
  void ReportProgress(bool always);

  // Extraction steps.
  bool SetTarget(const std::wstring& targetFolder);
  void CopyCabinetSet(const std::string& folder, std::string name);
  int CloseDescriptor(int fd);
  void DiscardOutputFile();
  void CloseAllDescriptors();

  bool OnCreatingThread() const { return GetCurrentThreadId() == threadId_; }
  bool FailOwn(int code);
  bool FailFdi(int code, DWORD win32Error);
  // An error found in a callback; it outlives what FDI records on its way out.
  void RecordCallbackFailure(int code, DWORD win32Error);
  void KeepCallbackFailure();

  const DWORD threadId_;
  const std::wstring libraryPath_;
  CFdiLibrary fdi_;
  HFDI context_ = nullptr;
  ErrorRecord errors_;
  ERF callbackFailure_ = {};
  std::wstring target_;
  std::string nextCabinet_;
  OutputFile output_;
  std::map<int, Descriptor> descriptors_;
  Callbacks callbacks_;
  DWORD progressIntervalMs_ = 200;
  // The parts of a split set seen so far, and the last one's set and index.
  int partsCopied_ = 0;
  bool partInfoSeen_ = false;
  int setId_ = 0;
  int lastCabinetIndex_ = 0;
  std::atomic<bool> aborted_{false};
};

}  // namespace Cabinet
