/*
 * Supplies the cabinet tests with fixture paths, snapshots of folder contents and their
 * comparison, a sandbox that detects anything written beside its target folder, and redirection of
 * the standard output handle into a temporary file. ReadTree walks a folder recursively into a map
 * keyed by backslash-joined relative paths, and SameTree compares two such maps. CSandbox and
 * CStdoutCapture both need their CTempFolder member built before the members initialised from it,
 * which the declaration order in the header provides.
 */
#include "tests/cabinet/CabinetTestSupport.h"

#include <stdexcept>

namespace cabtest {
namespace {

// Recurses depth-first, keying each file by its path relative to root so trees from different
// roots compare equal. Folders get no entry, so an empty folder leaves no trace. A folder that
// cannot be listed, including a missing one, contributes nothing.
void Walk(const std::wstring& root, const std::wstring& relative, Tree* tree) {
  WIN32_FIND_DATAW found;
  const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // FindFirstFileW reports "." and ".."; following them would loop or climb out of root.
    if (name == L"." || name == L"..") continue;
    const std::wstring child = relative.empty() ? name : relative + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      Walk(root, child, tree);
    } else {
      (*tree)[child] = testfiles::Read(root + L"\\" + child);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

std::wstring Fixture(const std::wstring& relative) {
  return testfiles::Beside(L"cabinets\\" + relative);
}

Tree ReadTree(const std::wstring& folder) {
  Tree tree;
  Walk(folder, L"", &tree);
  return tree;
}

// Gathers every difference instead of stopping at the first. For example, expected {a, b} against
// actual {b with other bytes, c} gives " missing a; different b; unexpected c;".
testing::AssertionResult SameTree(const Tree& expected, const Tree& actual) {
  std::wstring problems;
  for (const auto& file : expected) {
    const auto found = actual.find(file.first);
    if (found == actual.end()) {
      problems += L" missing " + file.first + L";";
    } else if (found->second != file.second) {
      problems += L" different " + file.first + L";";
    }
  }
  for (const auto& file : actual) {
    if (expected.count(file.first) == 0) problems += L" unexpected " + file.first + L";";
  }
  if (problems.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(problems);
}

// Lists direct children only, mapping each name to whether it is a folder; an unlistable folder
// yields an empty map.
std::map<std::wstring, bool> Entries(const std::wstring& folder) {
  std::map<std::wstring, bool> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries[name] = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

// target_ can be built from sandbox_ here only because sandbox_ is declared first. A failed
// CreateDirectoryW, for instance because the name already exists, throws out of the constructor.
CSandbox::CSandbox(const std::wstring& targetName)
    : targetName_(targetName), target_(sandbox_.File(targetName)) {
  if (!CreateDirectoryW(target_.c_str(), nullptr)) {
    throw std::runtime_error("cannot create the target folder");
  }
}

// True only when the sandbox lists exactly one entry and it is the target, so any file or folder
// written beside the target makes it false.
bool CSandbox::OnlyTarget() const {
  const auto entries = Entries(sandbox_.Path());
  return entries.size() == 1 && entries.begin()->first == targetName_;
}

// By declaration order folder_ exists before file_ is created inside it, and saved_ holds the
// previous handle before SetStdHandle replaces it.
CStdoutCapture::CStdoutCapture()
    : saved_(GetStdHandle(STD_OUTPUT_HANDLE)),
      file_(CreateFileW(folder_.File(L"stdout.txt").c_str(), GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr)) {
  if (!file_.Valid()) throw std::runtime_error("cannot capture stdout");
  SetStdHandle(STD_OUTPUT_HANDLE, file_.Get());
}

// Restores the saved handle; file_ is closed only afterwards, when the members are destroyed.
CStdoutCapture::~CStdoutCapture() { SetStdHandle(STD_OUTPUT_HANDLE, saved_); }

std::wstring CStdoutCapture::Text() const {
  // Shared for writing: the capture keeps the file open.
  CHandle file(CreateFileW(folder_.File(L"stdout.txt").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  // A single ReadFile into a 65536-byte buffer, so at most that many bytes of output are returned.
  std::string bytes(1 << 16, '\0');
  DWORD read = 0;
  if (!file.Valid() ||
      !ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr)) {
    throw std::runtime_error("cannot read the captured output");
  }
  if (read == 0) return std::wstring();
  const int size = static_cast<int>(read);
  // The first MultiByteToWideChar call, given no buffer, returns the UTF-16 length; the second
  // fills a string of exactly that length.
  std::wstring text(
      static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, &text[0], static_cast<int>(text.size()));
  return text;
}

// Makes and removes a non-ASCII folder inside a fresh temporary folder; only a failed creation
// reports false.
bool NonAsciiNamesWork() {
  testfiles::CTempFolder folder;
  const std::wstring probe = folder.File(L"\u00FC\u6587");
  if (!CreateDirectoryW(probe.c_str(), nullptr)) return false;
  RemoveDirectoryW(probe.c_str());
  return true;
}

// Reads the whole fixture and rewrites it; the returned path is folder, a backslash, then name.
std::wstring CopyFixture(const std::wstring& fixture, const std::wstring& folder,
                         const std::wstring& name) {
  const std::wstring copy = folder + L"\\" + name;
  testfiles::Write(copy, testfiles::Read(Fixture(fixture)));
  return copy;
}

}  // namespace cabtest
