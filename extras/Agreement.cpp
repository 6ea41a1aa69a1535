/*
 * Shows the licence or privacy text by unpacking it and a viewer program from resources into a
 * fresh folder, then starting the viewer with the text's path and title. The viewer is checked and
 * held from its check to its start. The folder is deleted only when the viewer's unpack or start
 * fails; after a start it is left in place. OpenHelpPage probes the help address before handing it
 * to the browser.
 */
#include "extras/Agreement.h"

#include <windows.h>
#include <shellapi.h>

#include "common/FileHold.h"
#include "common/FileSystem.h"
#include "common/FolderTree.h"
#include "common/Handle.h"
#include "common/OpenInBrowser.h"
#include "common/RunLog.h"
#include "resources/StringTable.h"
#include "trust/TrustedFile.h"
#include "cabinet/ResourceUnpacker.h"
#include "net/ReachabilityProbe.h"

namespace {

struct AgreementText {
  const wchar_t* type;
  unsigned id;
  const wchar_t* file;
  StringId title;
};

constexpr AgreementText kLicence = {L"LICENCE", 326, L"licence.rtf", kStrLicenceTitle};
constexpr AgreementText kPrivacy = {L"PRIVACY", 327, L"privacy.rtf", kStrPrivacyTitle};
constexpr wchar_t kViewerType[] = L"VIEWER";
constexpr unsigned kViewerId = 328;
constexpr wchar_t kViewerFile[] = L"\\AgreementViewer.exe";
constexpr ULONG kViewerLaunchFlags = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;

// Any other kind value, such as an int cast to the enum, gives null, and OpenAgreementFrom then
// answers false before unpacking anything.
const AgreementText* TextOf(AgreementKind kind) {
  if (kind == AgreementKind::kLicence) return &kLicence;
  if (kind == AgreementKind::kPrivacy) return &kPrivacy;
  return nullptr;
}

// Starts the viewer held from its check to its start.
bool StartViewer(const std::wstring& viewer, const std::wstring& parameters) {
  bool kind3 = false;
  CFileHold hold;
  if (!IsTrustedFile(viewer, false, false, &kind3, &hold) || !hold.Valid()) {
    runlog::Write(L"agreement", L"viewer not trusted: " + viewer);
    return false;
  }
  // BeforeUse is called just before the launch, so the file checked is the file started.
  hold.BeforeUse();
  SHELLEXECUTEINFOW info = {sizeof(info)};
  info.fMask = kViewerLaunchFlags;
  info.lpVerb = L"open";
  info.lpFile = viewer.c_str();
  info.lpParameters = parameters.c_str();
  const std::wstring folder = FolderPart(viewer);  // its folder in the work root
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  const bool started = ShellExecuteExW(&info) != FALSE;
  // The shell hands back the process handle because of SEE_MASK_NOCLOSEPROCESS; CHandle closes it
  // on return, and the viewer is not waited for.
  CHandle process(info.hProcess);
  return started;
}

}  // namespace

std::wstring AgreementViewerParameters(const std::wstring& textPath, const std::wstring& title) {
  // Example: "C:\T\licence.rtf" and "Licence" give /Content="C:\T\licence.rtf" /Title="Licence".
  return L"/Content=\"" + textPath + L"\" /Title=\"" + title + L"\"";
}

bool OpenAgreement(AgreementKind kind) { return OpenAgreementFrom(nullptr, kind); }

bool OpenAgreementFrom(HMODULE module, AgreementKind kind) {
  const AgreementText* text = TextOf(kind);
  if (!text) return false;
  std::wstring folder;
  if (!UnpackResourceToFreshFolder(module, text->type, text->id, &folder)) return false;
  const std::wstring parameters =
      AgreementViewerParameters(folder + L"\\" + text->file, LoadResourceString(text->title));
  // The viewer is unpacked into the text's own folder, so a failure here deletes the text along
  // with it.
  if (!UnpackResourceInto(module, kViewerType, kViewerId, folder) ||
      !StartViewer(folder + kViewerFile, parameters)) {
    DeleteFolderTree(folder);
    return false;
  }
  return true;
}

bool OpenHelpPage() {
  const std::wstring address = LoadResourceString(kStrHelpUrl);
  // An empty address or a failed probe answers false without opening the browser.
  if (address.empty() || !ProbeUrl(address)) return false;
  return OpenInBrowser(address) != 0;
}
