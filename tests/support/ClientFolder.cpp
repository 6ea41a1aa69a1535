/*
 * Builds a throwaway client folder from the prebuilt doubles and can register it as the Path value
 * of the App Paths key, the way an installed client would be. The constructor empties and
 * recreates the folder, Add copies doubles into it, Register writes its path, and the destructor
 * unregisters before deleting the tree, so an instance leaves neither files nor that registry
 * value behind.
 */
#include "tests/support/ClientFolder.h"

#include <windows.h>

#include "common/FolderTree.h"
#include "common/Registry.h"
#include "cabinet/ResourceUnpacker.h"
#include "tests/support/TestFiles.h"

namespace {
constexpr wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvsafe.exe";
}

std::wstring CClientFolder::DoublesFolder() {
  // Test programs sit one or two levels below the build folder.
  for (const wchar_t* up : {L"..\\..\\", L"..\\"}) {
    const std::wstring folder = testfiles::Beside(std::wstring(up) + L"testing\\client\\files");
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return folder;
  }
  // When neither folder exists, the two-level path is answered anyway, and the copies made from it
  // then fail.
  return testfiles::Beside(L"..\\..\\testing\\client\\files");
}

std::wstring CClientFolder::NextFolder() {
  static int counter = 0;
  // The process id plus a per-process counter keep folders of parallel test processes and of
  // successive instances apart, for example C:\OrvT1234_1 and then C:\OrvT1234_2.
  return L"C:\\OrvT" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter);
}

CClientFolder::CClientFolder(std::wstring folder) : folder_(std::move(folder)) {
  DeleteFolderTree(folder_);
  CreateFolderTree(folder_);
}

CClientFolder::~CClientFolder() {
  Unregister();
  DeleteFolderTree(folder_);
}

void CClientFolder::Add(const std::wstring& name, bool signedCopy, const std::wstring& relative) {
  const std::wstring source = DoublesFolder() + (signedCopy ? L"\\signed\\" : L"\\unsigned\\") + name;
  const std::wstring target = File(relative.empty() ? name : relative);
  // Creates the parent folders of a relative name such as wardcore\saasver.dll before copying into
  // it.
  CreateFolderTree(target.substr(0, target.find_last_of(L'\\')));
  CopyFileW(source.c_str(), target.c_str(), FALSE);
}

void CClientFolder::AddEnterpriseClient() {
  for (const wchar_t* name : {L"Orvsafe.exe", L"Orvver.dll", L"OrvCommon.dll", L"OrvBase.dll"}) {
    Add(name);
  }
  Add(L"saasver.dll", true, L"wardcore\\saasver.dll");
  Add(L"DaviZirU.tpi", true, L"wardcore\\DaviZirU.tpi");
}

void CClientFolder::Register() const { RegisterPath(folder_); }

void CClientFolder::RegisterPath(const std::wstring& path) {
  CRegKey key;
  if (!key.Create(HKEY_LOCAL_MACHINE, kAppPaths)) return;
  RegSetValueExW(key.Get(), L"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}

void CClientFolder::Unregister() {
  CRegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kAppPaths, KEY_SET_VALUE)) RegDeleteValueW(key.Get(), L"Path");
}
