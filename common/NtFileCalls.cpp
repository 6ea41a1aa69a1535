/*
 * Calls ntdll's file functions through a table that Api() binds once, on first use. Each exported
 * function first asks Unavailable(), which refuses with ERROR_PROC_NOT_FOUND unless all five
 * entries were bound, and only then calls through the table. A failing NTSTATUS becomes a Win32
 * error through Win32Error, which also sets it as the last error, so GetLastError is meaningful
 * after a false return. OpenRelative yields handles relative to a held folder, and the other
 * functions work only through such handles.
 */
#include "common/NtFileCalls.h"

#include <cstddef>
#include <cstring>

#include "common/SystemLibrary.h"

namespace {

// The native declarations, kept here under names of their own: the SDK's
// headers carry them partly and differently between versions.
using NtStatus = LONG;

// Compared as they stand: both values have the top bit set, so as a LONG they are negative and
// Succeeded would count them as failures; the callers test for them before calling Succeeded.
constexpr NtStatus kStatusNoMoreFiles = static_cast<NtStatus>(0x80000006L);
constexpr NtStatus kStatusBufferOverflow = static_cast<NtStatus>(0x80000005L);
constexpr NtStatus kStatusNoSuchFile = static_cast<NtStatus>(0xC000000FL);

constexpr ULONG kObjectCaseInsensitive = 0x40;
constexpr ULONG kOpenSynchronous = 0x00000020;   // FILE_SYNCHRONOUS_IO_NONALERT
constexpr ULONG kOpenForBackup = 0x00004000;     // FILE_OPEN_FOR_BACKUP_INTENT
constexpr ULONG kOpenReparsePoint = 0x00200000;  // FILE_OPEN_REPARSE_POINT

// FILE_INFORMATION_CLASS values.
constexpr int kFileBasicInformation = 4;
constexpr int kFileNameInformation = 9;
constexpr int kFileNamesInformation = 12;
constexpr int kFileDispositionInformation = 13;

// One listing read; every entry (a name of at most 255 characters) fits.
constexpr ULONG kListingBytes = 64 * 1024;
// A first guess for a reported name; a longer one is read again at its size.
constexpr ULONG kNameGuessBytes = 1024;
constexpr ULONG kNameLimitBytes = 0xFFFF;

struct CountedText {
  USHORT length;
  USHORT maximumLength;
  PWSTR buffer;
};

struct ObjectAttributes {
  ULONG length;
  HANDLE rootDirectory;
  CountedText* objectName;
  ULONG attributes;
  PVOID securityDescriptor;
  PVOID securityQualityOfService;
};

struct IoStatus {
  union {
    NtStatus status;
    PVOID pointer;
  };
  ULONG_PTR information;
};

struct NamesEntry {  // FILE_NAMES_INFORMATION
  ULONG nextEntryOffset;
  ULONG fileIndex;
  ULONG fileNameLength;
  // Only the first character is declared: the name runs fileNameLength bytes with no terminator,
  // and nextEntryOffset leads to the next entry (0 on the last).
  WCHAR fileName[1];
};

struct BasicInformation {  // FILE_BASIC_INFORMATION; zero times stay as they are
  LARGE_INTEGER creationTime;
  LARGE_INTEGER lastAccessTime;
  LARGE_INTEGER lastWriteTime;
  LARGE_INTEGER changeTime;
  ULONG fileAttributes;
};

struct DispositionInformation {  // FILE_DISPOSITION_INFORMATION
  BOOLEAN deleteFile;
};

using NtOpenFileFn = NtStatus(NTAPI*)(PHANDLE, ACCESS_MASK, ObjectAttributes*, IoStatus*, ULONG,
                                      ULONG);
using NtQueryDirectoryFileFn = NtStatus(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, IoStatus*, PVOID,
                                                ULONG, int, BOOLEAN, CountedText*, BOOLEAN);
using NtFileInformationFn = NtStatus(NTAPI*)(HANDLE, IoStatus*, PVOID, ULONG, int);
using RtlNtStatusToDosErrorFn = ULONG(NTAPI*)(NtStatus);

struct NtFileApi {
  NtOpenFileFn openFile = nullptr;
  NtQueryDirectoryFileFn queryDirectory = nullptr;
  NtFileInformationFn queryInformation = nullptr;
  NtFileInformationFn setInformation = nullptr;
  RtlNtStatusToDosErrorFn toWin32 = nullptr;

  bool Complete() const {
    return openFile && queryDirectory && queryInformation && setInformation && toWin32;
  }
};

template <typename Fn>
Fn Bind(HMODULE library, const char* name) {
  // Null when the export is missing; passing through void* converts FARPROC to the wanted function
  // type.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Bound on first use; null entries when ntdll could not be had.
const NtFileApi& Api() {
  // A function-local static is initialised once, even across threads, so a failed binding stays
  // failed for the life of the process.
  static const NtFileApi api = [] {
    NtFileApi bound;
    const HMODULE ntdll = LoadSystemLibrary(L"ntdll.dll");
    if (!ntdll) return bound;
    bound.openFile = Bind<NtOpenFileFn>(ntdll, "NtOpenFile");
    bound.queryDirectory = Bind<NtQueryDirectoryFileFn>(ntdll, "NtQueryDirectoryFile");
    bound.queryInformation = Bind<NtFileInformationFn>(ntdll, "NtQueryInformationFile");
    bound.setInformation = Bind<NtFileInformationFn>(ntdll, "NtSetInformationFile");
    bound.toWin32 = Bind<RtlNtStatusToDosErrorFn>(ntdll, "RtlNtStatusToDosError");
    return bound;
  }();
  return api;
}

// The Win32 error of a failed |status|, also left as the last error.
DWORD Win32Error(NtStatus status) {
  const DWORD error = Api().toWin32 ? Api().toWin32(status) : ERROR_GEN_FAILURE;
  SetLastError(error);
  return error;
}

bool Succeeded(NtStatus status) {
  if (status >= 0) return true;
  Win32Error(status);
  return false;
}

bool Unavailable() {
  if (Api().Complete()) return false;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return true;
}

bool IsDotName(const wchar_t* name, size_t length) {
  return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

// Appends the names of one listing read of |bytes| bytes; every entry is
// checked to lie inside them.
void AppendNames(const BYTE* listing, size_t bytes, std::vector<std::wstring>* names) {
  size_t at = 0;
  // Loops while a whole entry header fits in the bytes read: with 100 bytes and the 12-byte
  // header, an entry may start at 88 at most.
  while (at + offsetof(NamesEntry, fileName) <= bytes) {
    NamesEntry entry;
    // The header is copied out rather than read in place, so an offset taken from the listing
    // never needs to be aligned.
    std::memcpy(&entry, listing + at, offsetof(NamesEntry, fileName));
    const size_t nameAt = at + offsetof(NamesEntry, fileName);
    const size_t length = entry.fileNameLength / sizeof(wchar_t);
    // Refuses a name that runs past the end: at nameAt 40 of 100 bytes, a length of 62 is refused
    // and 60 is kept; the rest of that read is dropped.
    if (entry.fileNameLength > bytes - nameAt) return;
    std::wstring name(length, L'\0');
    std::memcpy(&name[0], listing + nameAt, length * sizeof(wchar_t));
    if (!IsDotName(name.c_str(), length)) names->push_back(std::move(name));
    if (entry.nextEntryOffset == 0) return;
    at += entry.nextEntryOffset;
  }
}

}  // namespace

DWORD OpenRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, CHandle* opened) {
  opened->Reset();
  if (Unavailable()) return ERROR_PROC_NOT_FOUND;
  // The byte length must fit the USHORT fields: at most MAXSHORT / 2 = 16383 characters, or 32766
  // bytes. Separators and dot names are refused, so the name can only be an entry of the held
  // folder itself.
  if (name.empty() || name.size() > MAXSHORT / sizeof(wchar_t) ||
      name.find_first_of(L"\\/") != std::wstring::npos || IsDotName(name.c_str(), name.size())) {
    SetLastError(ERROR_INVALID_NAME);
    return ERROR_INVALID_NAME;
  }
  const USHORT bytes = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  CountedText text = {bytes, bytes, const_cast<PWSTR>(name.c_str())};
  ObjectAttributes attributes = {sizeof(attributes), folder, &text, kObjectCaseInsensitive, nullptr,
                                 nullptr};
  IoStatus io = {};
  HANDLE handle = nullptr;
  // SYNCHRONIZE is required for a handle opened with kOpenSynchronous.
  const NtStatus status =
      Api().openFile(&handle, access | SYNCHRONIZE, &attributes, &io,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     kOpenSynchronous | kOpenForBackup | kOpenReparsePoint);
  if (status < 0) return Win32Error(status);
  opened->Reset(handle);
  return ERROR_SUCCESS;
}

bool ListEntryNames(HANDLE folder, std::vector<std::wstring>* names) {
  if (Unavailable()) return false;
  std::vector<ULONG> listing(kListingBytes / sizeof(ULONG));  // aligned for the entries
  // TRUE restarts the scan at the folder's first entry. Later reads continue where the last one
  // stopped, and the handle keeps the place.
  for (BOOLEAN first = TRUE;; first = FALSE) {
    IoStatus io = {};
    const NtStatus status =
        Api().queryDirectory(folder, nullptr, nullptr, nullptr, &io, listing.data(), kListingBytes,
                             kFileNamesInformation, FALSE, nullptr, first);
    // A folder without even "." and ".." (a FAT volume's root) answers
    // "no such file" at once.
    if (status == kStatusNoMoreFiles || (first && status == kStatusNoSuchFile)) return true;
    if (!Succeeded(status)) return false;
    // The reported count is clamped to the buffer, so AppendNames never reads past it.
    const size_t bytes = io.information < kListingBytes ? io.information : kListingBytes;
    if (bytes == 0) return true;
    AppendNames(reinterpret_cast<const BYTE*>(listing.data()), bytes, names);
  }
}

bool ReportedName(HANDLE file, std::wstring* name) {
  if (Unavailable()) return false;
  // Two attempts. On overflow, the length field is taken as the full size for the second read: a
  // 3000-byte name gives 3000 / 4 + 2 = 752 ULONGs, 3008 bytes.
  ULONG bytes = kNameGuessBytes;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<ULONG> text(bytes / sizeof(ULONG) + 2);  // length, name and room to spare
    const ULONG size = static_cast<ULONG>(text.size() * sizeof(ULONG));
    IoStatus io = {};
    const NtStatus status =
        Api().queryInformation(file, &io, text.data(), size, kFileNameInformation);
    // Read even after a failure: the vector starts zeroed, so a call that wrote nothing gives 0.
    const ULONG length = text[0];  // FILE_NAME_INFORMATION.FileNameLength
    // The limit keeps a corrupt length from sizing a huge second buffer. If the second read
    // overflows too, the loop ends and the call fails.
    if (status == kStatusBufferOverflow && length <= kNameLimitBytes) {
      bytes = length;
      continue;
    }
    if (!Succeeded(status) || length > size - sizeof(ULONG)) return false;
    name->assign(reinterpret_cast<const wchar_t*>(&text[1]), length / sizeof(wchar_t));
    return true;
  }
  return false;
}

bool SetAttributesByHandle(HANDLE file, DWORD attributes) {
  if (Unavailable()) return false;
  BasicInformation basic = {};
  // A zero attribute value leaves the attributes unchanged, just as zero times do, so clearing
  // them all takes FILE_ATTRIBUTE_NORMAL.
  basic.fileAttributes = attributes;
  IoStatus io = {};
  return Succeeded(
      Api().setInformation(file, &io, &basic, sizeof(basic), kFileBasicInformation));
}

bool DeleteByHandle(HANDLE file) {
  if (Unavailable()) return false;
  DispositionInformation disposition = {TRUE};
  IoStatus io = {};
  return Succeeded(Api().setInformation(file, &io, &disposition, sizeof(disposition),
                                        kFileDispositionInformation));
}
