#pragma once

#include <string>

// A link to a folder, for tests that plant one where the installer works.
// On Windows it is a junction. Wine 8 cannot make junctions
// (FSCTL_SET_REPARSE_POINT answers ERROR_NOT_SUPPORTED) and its
// CreateSymbolicLinkW succeeds without making anything, but it shows a host
// symbolic link to a folder with FILE_ATTRIBUTE_REPARSE_POINT: there the
// link is made by the host's "ln -s", started through Wine's "\\?\unix\"
// paths. Removed on destruction (on Wine by the host's "rm").
class CFolderLink {
 public:
  CFolderLink(const std::wstring& link, const std::wstring& target);
  ~CFolderLink();
  CFolderLink(const CFolderLink&) = delete;
  CFolderLink& operator=(const CFolderLink&) = delete;

  // The link is there and reported as a link.
  bool Made() const { return made_; }
  const std::wstring& Path() const { return link_; }

 private:
  std::wstring link_;
  bool made_ = false;
  bool hostLink_ = false;
};

// A symbolic link to a file, for tests that plant one where the installer
// writes. On Windows CreateSymbolicLinkW makes it (the test needs the right
// to make links); on Wine the host's "ln -s" does, as for CFolderLink. Wine 8
// opens the target through such a link even when asked not to follow links,
// and reports the target's attributes: only the final path of a handle shows
// where it leads. Removed on destruction.
class CFileLink {
 public:
  CFileLink(const std::wstring& link, const std::wstring& target);
  ~CFileLink();
  CFileLink(const CFileLink&) = delete;
  CFileLink& operator=(const CFileLink&) = delete;

  // The link is there and leads to its target.
  bool Made() const { return made_; }

 private:
  std::wstring link_;
  bool made_ = false;
  bool hostLink_ = false;
};

// The test runs under Wine.
bool RunningUnderWine();
