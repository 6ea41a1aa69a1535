#pragma once

#include <windows.h>

#include <string>

// Asks the installed client's tools library whether an optional tool is
// installed. A library once loaded stays loaded for the rest of the run.
class CClientToolsProbe {
 public:
  // Takes the library when it is already loaded, otherwise loads
  // "<installDirectory>\Utils\AdvToolsEx.dll" when it is trusted.
  bool LoadToolsDll(const std::wstring& installDirectory);
  bool HasToolQuery() const;
  int IsToolInstalled(const std::wstring& toolId) const;

 private:
  HMODULE module_ = nullptr;
  std::wstring installDirectory_;
};
