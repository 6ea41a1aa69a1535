#pragma once

#include <string>

// A client folder made of the client doubles (testing/client), registered
// in the registry like an installed client. Removed again on destruction.
class CClientFolder {
 public:
  // |folder| must be short (the registration is read with a 128-byte limit).
  // The default is a fresh short folder on C: for each instance.
  explicit CClientFolder(std::wstring folder = NextFolder());
  ~CClientFolder();
  CClientFolder(const CClientFolder&) = delete;
  CClientFolder& operator=(const CClientFolder&) = delete;

  // Copies a double (from "signed" or "unsigned") to |relative|.
  void Add(const std::wstring& name, bool signedCopy = true, const std::wstring& relative = L"");
  // The standard enterprise client: main file, version library and
  // companions, enterprise module and marker.
  void AddEnterpriseClient();
  void Register() const;
  static void RegisterPath(const std::wstring& path);
  static void Unregister();
  const std::wstring& Path() const { return folder_; }
  std::wstring File(const std::wstring& relative) const { return folder_ + L"\\" + relative; }

  static std::wstring DoublesFolder();
  static std::wstring NextFolder();

 private:
  std::wstring folder_;
};
