/*
 * Extracts one cabinet, or the first part of a split set, into a folder under member-count,
 * member-size and total-size limits. The before-copy hook shares a LimitsState with the driver: it
 * skips ".." names, counts each offered member and, on the first one past a bound, aborts the
 * extractor and flags the state so the overrun gets its own message. Header details are printed
 * before extraction, and errors are also logged.
 */
#include <string>

#include "common/RunLog.h"
#include "cabinet/CabinetExtract.h"
#include "cabinet/Diagnostics.h"

namespace {

constexpr DWORD kProgressIntervalMs = 200;

// Members whose name holds ".." are never extracted.
bool RefuseParentReferences(const Cabinet::MemberInfo& member, void*) {
  // Any "..", even inside a name such as "a..b", refuses the member; refused members return before
  // WithinLimits and are never counted.
  return (member.relativeFolder + member.fileName).find(L"..") == std::wstring::npos;
}

// What the members offered so far add up to, against the limits.
struct LimitsState {
  ExtractLimits limits;
  Cabinet::CExtract* extract = nullptr;
  unsigned members = 0;
  uint64_t totalBytes = 0;
  bool exceeded = false;
};

bool WithinLimits(LimitsState& state, const Cabinet::MemberInfo& member) {
  const ExtractLimits& limits = state.limits;
  // Counts rise before the checks, so with maxMembers 3 the fourth member makes members 4 and
  // fails; a zero limit means no bound.
  ++state.members;
  state.totalBytes += member.size;
  if (limits.maxMembers != 0 && state.members > limits.maxMembers) return false;
  if (limits.maxMemberBytes != 0 && member.size > limits.maxMemberBytes) return false;
  return limits.maxTotalBytes == 0 || state.totalBytes <= limits.maxTotalBytes;
}

// The first member past a bound stops the whole extraction.
bool RefuseBeyondLimits(const Cabinet::MemberInfo& member, void* param) {
  auto& state = *static_cast<LimitsState*>(param);
  if (!RefuseParentReferences(member, nullptr)) return false;
  if (WithinLimits(state, member)) return true;
  state.exceeded = true;
  // Besides aborting, returning false keeps this member itself from being copied.
  state.extract->Abort();
  return false;
}

// "%d" stands for the number of a split set's part; the first is 1.
std::wstring FirstPartPath(std::wstring path) {
  const size_t placeholder = path.find(L"%d");
  // Only the first "%d" is replaced, so "disk%d.cab" becomes "disk1.cab"; a path without it is
  // used as is.
  if (placeholder != std::wstring::npos) path.replace(placeholder, 2, L"1");
  return path;
}

const wchar_t* TrueFalse(bool value) { return value ? L"true" : L"false"; }

void Info(const std::wstring& line) { Cabinet::WriteDiagnosticLine(Cabinet::kInfoAttribute, line); }

void Error(const std::wstring& line) {
  Cabinet::WriteDiagnosticLine(Cabinet::kErrorAttribute, line);
  // Errors also go to the run log, while Info lines go only to standard output.
  runlog::Write(L"cabinet", line);
}

void WriteCabinetInfo(const Cabinet::CabinetInfo& info) {
  Info(L"CAB filesize:        " + std::to_wstring(info.size) + L" Bytes");
  Info(L"Folder count in CAB: " + std::to_wstring(info.folderCount));
  Info(L"File   count in CAB: " + std::to_wstring(info.fileCount));
  Info(L"Set ID:              " + std::to_wstring(info.setId));
  Info(L"CAB Index:           " + std::to_wstring(info.cabinetIndex));
  Info(L"Has additional header data:          " + std::wstring(TrueFalse(info.hasReserve)));
  Info(L"Has predecessor in splitted Cabinet: " + std::wstring(TrueFalse(info.hasPredecessor)));
  // The extra "\n" leaves a blank line after the block.
  Info(L"Has successor   in splitted Cabinet: " + std::wstring(TrueFalse(info.hasSuccessor)) +
       L"\n");
}

}  // namespace

bool ExtractCabinetToFolder(const std::wstring& cabinetPath, const std::wstring& targetFolder) {
  return ExtractCabinetToFolder(cabinetPath, targetFolder, ExtractLimits());
}

bool ExtractCabinetToFolder(const std::wstring& cabinetPath, const std::wstring& targetFolder,
                            const ExtractLimits& limits) {
  Cabinet::CExtract extract;
  extract.SetDecryptionKey(std::string());
  LimitsState state;
  state.limits = limits;
  state.extract = &extract;
  Cabinet::Callbacks callbacks;
  // The hook reads state through param, so state must outlive ExtractFile.
  callbacks.beforeCopy = &RefuseBeyondLimits;
  callbacks.param = &state;
  extract.SetCallbacks(callbacks, kProgressIntervalMs);
  if (!extract.CreateFdiContext()) {
    Error(L"Extract ERROR: Could not create FDI context:\n" + extract.ErrorText());
    return false;
  }
  const std::wstring path = FirstPartPath(cabinetPath);
  Cabinet::CabinetInfo info;
  if (!extract.IsCabinet(path, &info)) {
    Error(L"Extract ERROR: The file is not a valid Cabinet: " + path);
    return false;
  }
  WriteCabinetInfo(info);
  const bool extracted = extract.ExtractFile(path, targetFolder);
  // Checked before the general result so that a limit overrun, which also ends the extraction
  // early, is reported as such.
  if (state.exceeded) {
    Error(L"Extract ERROR: The Cabinet unpacks to more than allowed: " + path);
    return false;
  }
  if (!extracted) {
    Error(L"Extract ERROR: Not all files could be extracted:\n" + extract.ErrorText());
    return false;
  }
  // The count logged is the file count from the header read by IsCabinet.
  runlog::Write(L"cabinet", path + L": " + std::to_wstring(info.fileCount) +
                                L" members extracted to " + targetFolder);
  return true;
}
