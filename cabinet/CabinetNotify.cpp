// FDI's notifications during FDICopy: cabinet parts, members to create,
// members to finish.
#include <fcntl.h>
#include <sys/stat.h>

#include "common/FileLinks.h"
#include "cabinet/CabinetExtract.h"
#include "cabinet/CabinetMemberFile.h"
#include "cabinet/CabinetNames.h"

namespace Cabinet {
namespace {

constexpr int kOutputFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_SEQUENTIAL | _O_BINARY;
constexpr int kOutputMode = _S_IREAD | _S_IWRITE;

// FDI answers: go on, stop the extraction, member finished.
constexpr INT_PTR kContinue = 0;
constexpr INT_PTR kStop = -1;
constexpr INT_PTR kFinished = 1;

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

INT_PTR CExtract::Notify(FDINOTIFICATIONTYPE type, const FDINOTIFICATION& notice) {
  if (aborted_) return kStop;
  switch (type) {
    case fdintCABINET_INFO:
      return OnCabinetInfo(notice);
    case fdintCOPY_FILE:
      return OnCopyFile(notice);
    case fdintCLOSE_FILE_INFO:
      return OnCloseFile(notice);
    case fdintNEXT_CABINET:
      return OnNextCabinet(notice);
    default:
      return kContinue;
  }
}

INT_PTR CExtract::OnCabinetInfo(const FDINOTIFICATION& notice) {
  // The first report of each FDICopy is about the part it opened; later
  // ones are about parts FDI opened itself for a member spanning them.
  if (!partInfoSeen_) {
    partInfoSeen_ = true;
    if (!AcceptSetPart(notice.setID, notice.iCabinet)) {
      RecordCallbackFailure(FDIERROR_WRONG_CABINET, 0);
      return kStop;
    }
  }
  if (nextCabinet_.empty()) nextCabinet_ = Text(notice.psz1);
  if (callbacks_.cabinetInfo) callbacks_.cabinetInfo(MakeNotice(notice), callbacks_.param);
  return kContinue;
}

// A later part must belong to the same set and come right after the last
// one; a set naming itself or an earlier part would never end.
bool CExtract::AcceptSetPart(int setId, int cabinetIndex) {
  if (partsCopied_ > 0 && (setId != setId_ || cabinetIndex != lastCabinetIndex_ + 1)) {
    return false;
  }
  setId_ = setId;
  lastCabinetIndex_ = cabinetIndex;
  return true;
}

INT_PTR CExtract::OnCopyFile(const FDINOTIFICATION& notice) {
  std::wstring name;
  if (!DecodeMemberName(notice.psz1, notice.attribs, &name)) {
    RecordCallbackFailure(FDIERROR_TARGET_FILE, GetLastError());
    return kStop;
  }
  MemberInfo member;
  if (!DescribeMember(name, notice, &member)) return kContinue;
  if (callbacks_.beforeCopy && !callbacks_.beforeCopy(member, callbacks_.param)) {
    return kContinue;
  }
  return StartMember(member);
}

// Creates the member's folders and file and makes it the current output.
// A link met on the way stops the extraction.
INT_PTR CExtract::StartMember(const MemberInfo& member) {
  const DWORD folderError = CreateMemberFolders(
      target_, member.relativeFolder, [this](const std::wstring& path) { return IsLink(path); });
  if (folderError != 0) {
    RecordCallbackFailure(FDIERROR_TARGET_FILE, folderError);
    return kStop;
  }
  if (IsLink(member.fullPath)) {
    RecordCallbackFailure(FDIERROR_TARGET_FILE, kLinkRefusedError);
    return kStop;
  }
  DiscardOutputFile();
  const int fd = FileOpen(member.fullPath, kOutputFlags, kOutputMode);
  if (fd == -1) {
    RecordCallbackFailure(FDIERROR_TARGET_FILE, GetLastError());
    return kStop;
  }
  output_.fd = fd;
  output_.member = member;
  output_.written = 0;
  ReportProgress(true);
  return fd;
}

// False for a member whose name could lead out of the target folder: such a
// member is skipped, whoever asks.
bool CExtract::DescribeMember(const std::wstring& name, const FDINOTIFICATION& notice,
                              MemberInfo* member) const {
  if (!IsSafeRelativePath(name)) return false;
  const PathParts parts = SplitAtLastBackslash(name);
  member->relativeFolder = parts.folder;
  member->fileName = parts.file;
  member->fullPath = target_ + name;
  if (!IsInsideFolder(member->fullPath, target_)) return false;
  member->size = static_cast<uint32_t>(notice.cb);
  member->attributes = notice.attribs;
  member->fileTime = MemberFileTime(notice.date, notice.time, notice.attribs);
  return true;
}

INT_PTR CExtract::OnCloseFile(const FDINOTIFICATION& notice) {
  const int fd = static_cast<int>(notice.hf);
  if (!output_.Is(fd)) {
    CloseDescriptor(fd);
    return kFinished;
  }
  if (output_.written < output_.member.size) {
    // FDI ran into trouble inside this member; its partial file goes.
    DiscardOutputFile();
    if (!errors_.Failed()) errors_.SetFdi(FDIERROR_MDI_FAIL, 0);
    return kStop;
  }
  const MemberInfo member = output_.member;
  CloseDescriptor(fd);
  ApplyTimesAndAttributes(member);
  if (callbacks_.afterCopy) callbacks_.afterCopy(member, callbacks_.param);
  return kFinished;
}

INT_PTR CExtract::OnNextCabinet(const FDINOTIFICATION& notice) {
  nextCabinet_ = Text(notice.psz1);
  if (notice.fdie != FDIERROR_NONE) {
    RecordCallbackFailure(notice.fdie, 0);
    return kStop;
  }
  if (callbacks_.nextCabinet) callbacks_.nextCabinet(MakeNotice(notice), callbacks_.param);
  return kContinue;
}

CabinetNotice CExtract::MakeNotice(const FDINOTIFICATION& notice) const {
  CabinetNotice result;
  result.nextCabinet = Text(notice.psz1);
  result.nextDisk = Text(notice.psz2);
  result.cabinetFolder = Text(notice.psz3);
  result.setId = notice.setID;
  result.cabinetIndex = notice.iCabinet;
  result.fdiError = notice.fdie;
  return result;
}

// Called when a member starts, then after writes: at most once per interval
// unless the member is complete.
void CExtract::ReportProgress(bool always) {
  if (!callbacks_.progress) return;
  const DWORD now = GetTickCount();
  const bool complete = output_.written >= output_.member.size;
  if (!always && !complete && now - output_.lastReport < progressIntervalMs_) return;
  output_.lastReport = now;
  const float percent =
      output_.member.size == 0
          ? 100.0f
          : static_cast<float>(static_cast<double>(output_.written) * 100.0 / output_.member.size);
  callbacks_.progress(output_.member, percent, callbacks_.param);
}

}  // namespace Cabinet
