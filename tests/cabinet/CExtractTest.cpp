/*
 * Exercises CExtract, which loads the cabinet library, creates an FDI context and extracts a
 * cabinet into a target folder, against fixture cabinets whose contents are compared with the
 * reference "tree" folder. Each test creates the context before it queries or extracts, then
 * checks both the result and the error, which is split into OwnError, FdiError and Win32Error and
 * combined in ErrorText. Callbacks given to SetCallbacks see each member before and after it is
 * copied and as it progresses, and they may skip a member or abort the run. Subclasses override
 * the file hooks FileOpen, FileWrite, FileClose and IsLink to inject a full disk or a link.
 */
#include "cabinet/CabinetExtract.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/FileLinks.h"
#include "tests/cabinet/CabinetTestSupport.h"

namespace {

using Cabinet::CExtract;
using cabtest::CSandbox;
using cabtest::Fixture;
using cabtest::ReadTree;
using cabtest::SameTree;
using testfiles::Bytes;

// Expected ErrorText values, compared exactly; CabinetErrorTest checks the same encrypted and
// not-a-cabinet texts.
const wchar_t kEncryptedText[] = L"The CAB archive is encrypted but no decryption key was set.";
const wchar_t kNotACabinetText[] = L"The file is not a cabinet";
const wchar_t kInvalidParametersText[] =
    L"Invalid parameters passed to extraction function. Read the documentation!";

// The gcab tree without the members from `name` on (in stored order).
cabtest::Tree TreeBefore(const std::wstring& name) {
  // Members in the order the fixture cabinets store them; big.bin is fourth, which is why the
  // callback test finds it at before[3].
  const wchar_t* const order[] = {L"readme.txt",      L"empty.dat",       L"d1\\one.txt",
                                  L"d1\\d2\\big.bin", L"d1\\d2\\two.txt", L"x\\y\\z\\three.txt"};
  // at() throws if the reference tree lacks a listed member, so a renamed fixture fails the test
  // instead of quietly giving a shorter tree.
  const cabtest::Tree all = ReadTree(Fixture(L"tree"));
  cabtest::Tree before;
  for (const wchar_t* member : order) {
    // Stops at the first match, so the named member and every member after it are left out; a name
    // not in the list gives the whole tree.
    if (name == member) break;
    before[member] = all.at(member);
  }
  return before;
}

bool FolderExists(const std::wstring& path) {
  // True only for an existing directory; a plain file or a failed attribute query both give false.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the callbacks saw; they skip the member named `skip` and abort at the
// first progress report of `abortAt`.
struct Recorded {
  // Every member offered to beforeCopy, the skipped one included.
  std::vector<Cabinet::MemberInfo> before;
  // Only the members actually written, so it is shorter than before by the skipped and aborted
  // ones.
  std::vector<Cabinet::MemberInfo> after;
  // Keyed by bare file name, so members with the same name in different folders would share one
  // list.
  std::map<std::wstring, std::vector<float>> progress;
  // Compared with the bare file name, so "one.txt" matches the member d1\one.txt.
  std::wstring skip;
  std::wstring abortAt;
  // Must be set whenever abortAt names a member, since the progress callback calls Abort through
  // it.
  CExtract* extract = nullptr;
};

// Every callback reaches |recorded| through param, so it must outlive the extraction that uses
// these callbacks.
Cabinet::Callbacks RecordingCallbacks(Recorded* recorded) {
  Cabinet::Callbacks callbacks;
  callbacks.param = recorded;
  callbacks.beforeCopy = [](const Cabinet::MemberInfo& member, void* param) {
    auto* r = static_cast<Recorded*>(param);
    r->before.push_back(member);
    // Returning false skips the member, which then gets no afterCopy and no progress reports.
    return member.fileName != r->skip;
  };
  callbacks.afterCopy = [](const Cabinet::MemberInfo& member, void* param) {
    static_cast<Recorded*>(param)->after.push_back(member);
  };
  callbacks.progress = [](const Cabinet::MemberInfo& member, float percent, void* param) {
    auto* r = static_cast<Recorded*>(param);
    r->progress[member.fileName].push_back(percent);
    // Abort is called from inside a progress report; the abort test expects ExtractFile to fail
    // with FDIERROR_USER_ABORT and the partly written member to be removed.
    if (member.fileName == r->abortAt) r->extract->Abort();
  };
  return callbacks;
}

TEST(CExtract, ExtractsEveryMemberOfAGcabCabinet) {
  CSandbox sandbox;
  CExtract extract;
  ASSERT_TRUE(extract.CreateFdiContext()) << testing::PrintToString(extract.ErrorText());
  Cabinet::CabinetInfo info;
  ASSERT_TRUE(extract.IsCabinet(Fixture(L"gcab_mszip.cab"), &info));
  EXPECT_EQ(info.fileCount, 6);
  EXPECT_EQ(info.folderCount, 1);
  // The reported size must equal the byte length of the cabinet file itself.
  EXPECT_EQ(info.size, static_cast<long>(testfiles::Read(Fixture(L"gcab_mszip.cab")).size()));
  ASSERT_TRUE(extract.ExtractFile(Fixture(L"gcab_mszip.cab"), sandbox.Target()))
      << testing::PrintToString(extract.ErrorText());
  EXPECT_EQ(extract.ErrorText(), L"Success");
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"tree")), ReadTree(sandbox.Target())));
  // Nothing besides the target folder may appear in the sandbox.
  EXPECT_TRUE(sandbox.OnlyTarget());
}

TEST(CExtract, SplitSetPartsReportTheirPlaceInTheSet) {
  CExtract extract;
  ASSERT_TRUE(extract.CreateFdiContext());
  Cabinet::CabinetInfo first;
  Cabinet::CabinetInfo second;
  ASSERT_TRUE(extract.IsCabinet(Fixture(L"part1.cab"), &first));
  ASSERT_TRUE(extract.IsCabinet(Fixture(L"part2.cab"), &second));
  // Both parts carry the same set id; the index and the predecessor flag tell their order.
  EXPECT_EQ(first.setId, 0x1234);
  EXPECT_EQ(first.cabinetIndex, 0);
  EXPECT_FALSE(first.hasPredecessor);
  EXPECT_EQ(second.setId, 0x1234);
  EXPECT_EQ(second.cabinetIndex, 1);
  EXPECT_TRUE(second.hasPredecessor);
  EXPECT_EQ(second.folderCount, 2);
}

// Too-short, empty and foreign files must fail in both IsCabinet and ExtractFile with the same
// code and text, and nothing may be extracted; the first case expects the class's own
// kErrorEncrypted, the others FDI's code.
TEST(CExtract, NonCabinetsFailOnTheirFirstRead) {
  testfiles::CTempFolder folder;
  const struct {
    const char* content;
    int code;
    const wchar_t* text;
  } cases[] = {
      {"CRYP\x01\x02\x03\x04 encrypted body follows here .........", Cabinet::kErrorEncrypted,
       kEncryptedText},
      {"MZ\x90\x00 this is no cabinet at all, just some bytes ......", FDIERROR_NOT_A_CABINET,
       kNotACabinetText},
      {"MSC", FDIERROR_NOT_A_CABINET, kNotACabinetText},
      {"", FDIERROR_NOT_A_CABINET, kNotACabinetText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::wstring path = folder.File(L"file.cab");
    const std::string content(c.content);
    // Each case overwrites the same file, so no content from an earlier case is left in it.
    testfiles::Write(path, Bytes(content.begin(), content.end()));
    CSandbox sandbox;
    CExtract extract;
    ASSERT_TRUE(extract.CreateFdiContext());
    Cabinet::CabinetInfo info;
    EXPECT_FALSE(extract.IsCabinet(path, &info));
    EXPECT_EQ(extract.ErrorCode(), c.code);
    EXPECT_EQ(extract.ErrorText(), c.text);
    EXPECT_FALSE(extract.ExtractFile(path, sandbox.Target()));
    EXPECT_EQ(extract.ErrorCode(), c.code);
    EXPECT_EQ(extract.ErrorText(), c.text);
    EXPECT_TRUE(cabtest::Entries(sandbox.Target()).empty());
  }
}

TEST(CExtract, MissingCabinetFileIsReported) {
  testfiles::CTempFolder folder;
  CExtract extract;
  ASSERT_TRUE(extract.CreateFdiContext());
  Cabinet::CabinetInfo info;
  EXPECT_FALSE(extract.IsCabinet(folder.File(L"missing.cab"), &info));
  // A missing file is reported through FdiError, not through the class's own error.
  EXPECT_EQ(extract.FdiError(), FDIERROR_CABINET_NOT_FOUND);
  EXPECT_FALSE(extract.ExtractFile(folder.File(L"missing.cab"), folder.Path()));
  EXPECT_EQ(extract.FdiError(), FDIERROR_CABINET_NOT_FOUND);
}

// Targets that are too short, drive-only or memory names, and cabinet paths that are relative or
// rooted without a drive, all fail before any extraction with the class's own
// kErrorInvalidParameters.
TEST(CExtract, InvalidTargetsAndCabinetPathsFailWith1002) {
  CSandbox sandbox;
  const std::wstring cabinet = Fixture(L"gcab_stored.cab");
  const struct {
    std::wstring cabinet;
    std::wstring target;
  } cases[] = {
      {cabinet, L"ab"},
      {cabinet, L"C:"},
      {cabinet, L"memory"},
      {cabinet, L"MEMORY\\"},
      {L"gcab_stored.cab", sandbox.Target()},
      {L"\\gcab_stored.cab", sandbox.Target()},
      {sandbox.Path() + L"\\x", sandbox.Target()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.cabinet + L" -> " + c.target));
    CExtract extract;
    ASSERT_TRUE(extract.CreateFdiContext());
    EXPECT_FALSE(extract.ExtractFile(c.cabinet, c.target));
    EXPECT_EQ(extract.OwnError(), Cabinet::kErrorInvalidParameters);
    EXPECT_EQ(extract.ErrorText(), kInvalidParametersText);
  }
  // Checked once after all cases: no case may have written anything into the shared target.
  EXPECT_TRUE(cabtest::Entries(sandbox.Target()).empty());
}

TEST(CExtract, OnlyTheEmptyDecryptionKeyIsAccepted) {
  CExtract extract;
  EXPECT_TRUE(extract.SetDecryptionKey(""));
  // Any non-empty key is refused with kErrorInvalidParameters.
  EXPECT_FALSE(extract.SetDecryptionKey("secret"));
  EXPECT_EQ(extract.OwnError(), Cabinet::kErrorInvalidParameters);
}

// A library that doesn't exist and a system library without the FDI entry points both fail context
// creation the same way; ExtractFile afterwards also fails and writes nothing.
TEST(CExtract, MissingLibraryOrEntryPointFailsWith1000) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring libraries[] = {std::wstring(system) + L"\\no-such-cabinet.dll",
                                    std::wstring(system) + L"\\kernel32.dll"};
  for (const std::wstring& library : libraries) {
    SCOPED_TRACE(testing::PrintToString(library));
    CExtract extract(library);
    EXPECT_FALSE(extract.CreateFdiContext());
    EXPECT_EQ(extract.OwnError(), Cabinet::kErrorLoadLibrary);
    EXPECT_EQ(extract.ErrorText(), L"Could not load Cabinet.dll");
    CSandbox sandbox;
    EXPECT_FALSE(extract.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target()));
    EXPECT_TRUE(cabtest::Entries(sandbox.Target()).empty());
  }
}

// At most one live context per thread: the second instance is refused while the first exists and
// can create its context once the first is destroyed at the end of the block.
TEST(CExtract, ASecondInstanceOnTheSameThreadFailsUntilTheFirstIsGone) {
  CSandbox sandbox;
  CExtract second;
  {
    CExtract first;
    ASSERT_TRUE(first.CreateFdiContext());
    EXPECT_FALSE(second.CreateFdiContext());
    EXPECT_EQ(second.OwnError(), Cabinet::kErrorSecondInstance);
    EXPECT_EQ(second.ErrorText(),
              L"There must be only one CExtract instance per thread at the same time! Call "
              L"CleanUp() before you use another instance in the same thread!");
    EXPECT_FALSE(second.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target()));
    // The refused instance leaves the first one working.
    EXPECT_TRUE(first.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target()));
  }
  EXPECT_TRUE(second.CreateFdiContext()) << testing::PrintToString(second.ErrorText());
  EXPECT_TRUE(second.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target()));
}

// An instance is bound to the thread that constructed it: even unused, which has no context yet,
// is refused with kErrorWrongThread when it creates one from another thread.
TEST(CExtract, AnInstanceRefusesWorkFromAnotherThread) {
  CSandbox sandbox;
  CExtract unused;
  CExtract created;
  ASSERT_TRUE(created.CreateFdiContext());
  // Each starts at the opposite of the expected value, so a thread that never stored its result
  // still fails the checks.
  bool contextCreated = true;
  bool queried = true;
  bool extracted = true;
  int contextError = 0;
  int queryError = 0;
  int extractError = 0;
  std::wstring text;
  std::thread other([&] {
    contextCreated = unused.CreateFdiContext();
    contextError = unused.OwnError();
    Cabinet::CabinetInfo info;
    queried = created.IsCabinet(Fixture(L"gcab_stored.cab"), &info);
    queryError = created.OwnError();
    extracted = created.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target());
    extractError = created.OwnError();
    text = created.ErrorText();
  });
  // Joined before any shared variable is read, so the writes in the thread are visible.
  other.join();
  EXPECT_FALSE(contextCreated);
  EXPECT_FALSE(queried);
  EXPECT_FALSE(extracted);
  EXPECT_EQ(contextError, Cabinet::kErrorWrongThread);
  EXPECT_EQ(queryError, Cabinet::kErrorWrongThread);
  EXPECT_EQ(extractError, Cabinet::kErrorWrongThread);
  EXPECT_EQ(text,
            L"Cabinet.dll does not support calling the same CAB context from two different "
            L"threads.");
  EXPECT_TRUE(cabtest::Entries(sandbox.Target()).empty());
  // Still fine on its own thread.
  EXPECT_TRUE(created.ExtractFile(Fixture(L"gcab_stored.cab"), sandbox.Target()));
}

TEST(CExtract, ThreadsExtractAtTheSameTimeWithTheirOwnInstances) {
  const wchar_t* const cabinets[] = {L"gcab_mszip.cab", L"gcab_stored.cab", L"gcab_mszip.cab"};
  std::vector<CSandbox> sandboxes(3);
  // Starts at -1 so a thread that never stored a result fails; the true result of the && stores as
  // 1.
  std::vector<int> results(3, -1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 3; ++i) {
    // Each thread owns its instance, so the one-per-thread rule isn't hit while the three run at
    // once; the stored and compressed cabinets both expand to the reference tree.
    threads.emplace_back([&, i] {
      CExtract extract;
      results[i] = extract.CreateFdiContext() &&
                   extract.ExtractFile(Fixture(cabinets[i]), sandboxes[i].Target());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(results[i], 1);
    EXPECT_TRUE(SameTree(ReadTree(Fixture(L"tree")), ReadTree(sandboxes[i].Target())));
  }
}

TEST(CExtract, NamesThatLeaveTheTargetAreSkippedWithoutAnyCallback) {
  CSandbox sandbox;
  CExtract extract;
  ASSERT_TRUE(extract.CreateFdiContext());
  // Members whose names would place them outside the target are dropped, yet the extraction
  // succeeds.
  EXPECT_TRUE(extract.ExtractFile(Fixture(L"hostile.cab"), sandbox.Target()))
      << testing::PrintToString(extract.ErrorText());
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\hostile")), ReadTree(sandbox.Target())));
  EXPECT_TRUE(sandbox.OnlyTarget());
}

// Fails every write to big.bin after the first, as a full disk would.
class CFailingWrites : public CExtract {
 public:
  int FileOpen(const std::wstring& path, int flags, int mode) override {
    // A descriptor whose path ends in big.bin is tracked for failing; a failed open, -1, never is.
    const int fd = CExtract::FileOpen(path, flags, mode);
    const std::wstring name = L"big.bin";
    if (fd != -1 && path.size() > name.size() &&
        path.compare(path.size() - name.size(), name.size(), name) == 0) {
      failing_ = fd;
    }
    return fd;
  }
  int FileWrite(int fd, const void* data, unsigned size) override {
    // writes_ is never reset, so only the first write to big.bin succeeds; each later one returns
    // -1 with ERROR_DISK_FULL, which the test expects as Win32 error 112.
    if (fd == failing_ && writes_++ > 0) {
      SetLastError(ERROR_DISK_FULL);
      return -1;
    }
    return CExtract::FileWrite(fd, data, size);
  }
  int FileClose(int fd) override {
    // Forgets the descriptor on close, so a later file given the same number is written normally.
    if (fd == failing_) failing_ = -1;
    return CExtract::FileClose(fd);
  }

 private:
  int failing_ = -1;
  int writes_ = 0;
};

// For stored and compressed data alike, the write failure surfaces as FDIERROR_TARGET_FILE with
// the Win32 error kept, and ErrorText begins with FDI's text followed by the numbered Win32 error.
TEST(CExtract, AMemberThatCannotBeWrittenAbortsAndLeavesNoPartialFile) {
  const wchar_t* const cabinets[] = {L"gcab_stored.cab", L"gcab_mszip.cab"};
  for (const wchar_t* cabinet : cabinets) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(cabinet)));
    CSandbox sandbox;
    CFailingWrites extract;
    ASSERT_TRUE(extract.CreateFdiContext());
    EXPECT_FALSE(extract.ExtractFile(Fixture(cabinet), sandbox.Target()));
    EXPECT_EQ(extract.FdiError(), FDIERROR_TARGET_FILE);
    EXPECT_EQ(extract.Win32Error(), static_cast<DWORD>(ERROR_DISK_FULL));
    const std::wstring head = L"Failure writing to target file\nError 112: ";
    EXPECT_EQ(extract.ErrorText().compare(0, head.size(), head), 0)
        << testing::PrintToString(extract.ErrorText());
    // Earlier members stay; big.bin and everything after it are not there.
    EXPECT_TRUE(SameTree(TreeBefore(L"d1\\d2\\big.bin"), ReadTree(sandbox.Target())));
  }
}

// Reports one path as a link: Wine shows a host symbolic link to a file as
// a plain file, so a test cannot plant one there.
class CLinkAt : public CExtract {
 public:
  explicit CLinkAt(std::wstring link) : link_(std::move(link)) {}
  bool IsLink(const std::wstring& path) override {
    // Only the exact path given is reported as a link; every other path goes to the base check.
    return path == link_ || CExtract::IsLink(path);
  }

 private:
  std::wstring link_;
};

TEST(CExtract, AMemberFileThatIsALinkFailsTheExtractionAndIsNotWritten) {
  CSandbox sandbox;
  const std::wstring readme = sandbox.Target() + L"\\readme.txt";
  // readme.txt is the first member, so the refusal comes before anything else is written, and the
  // existing file must keep its bytes.
  testfiles::Write(readme, {'o', 'l', 'd'});
  CLinkAt extract(readme);
  ASSERT_TRUE(extract.CreateFdiContext());
  EXPECT_FALSE(extract.ExtractFile(Fixture(L"gcab_mszip.cab"), sandbox.Target()));
  EXPECT_EQ(extract.FdiError(), FDIERROR_TARGET_FILE);
  EXPECT_EQ(extract.Win32Error(), kLinkRefusedError);
  EXPECT_EQ(testfiles::Read(readme), (Bytes{'o', 'l', 'd'}));
}

TEST(CExtract, CallbacksSeeEveryMemberAndMaySkipOne) {
  CSandbox sandbox;
  CExtract extract;
  Recorded recorded;
  recorded.skip = L"one.txt";
  // readme.txt, empty.dat, one.txt, big.bin, two.txt and three.txt are offered in that order; with
  // one.txt skipped, five are written and big.bin moves to after[2].
  extract.SetCallbacks(RecordingCallbacks(&recorded), 0);
  ASSERT_TRUE(extract.CreateFdiContext());
  ASSERT_TRUE(extract.ExtractFile(Fixture(L"gcab_mszip.cab"), sandbox.Target()));

  ASSERT_EQ(recorded.before.size(), 6u);
  const Cabinet::MemberInfo& big = recorded.before[3];
  // relativeFolder ends in a backslash, and fullPath is the target, a backslash, that folder and
  // the file name.
  EXPECT_EQ(big.relativeFolder, L"d1\\d2\\");
  EXPECT_EQ(big.fileName, L"big.bin");
  EXPECT_EQ(big.fullPath, sandbox.Target() + L"\\d1\\d2\\big.bin");
  EXPECT_EQ(big.size, 150000u);
  ASSERT_EQ(recorded.after.size(), 5u);
  EXPECT_EQ(recorded.after[2].fileName, L"big.bin");

  // Each member starts at 0 % and ends at 100 %, never going back.
  EXPECT_EQ(recorded.progress.count(L"one.txt"), 0u);
  // An empty member gets exactly one report, 100 %.
  EXPECT_EQ(recorded.progress[L"empty.dat"], std::vector<float>{100.0f});
  const std::vector<float>& steps = recorded.progress[L"big.bin"];
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.front(), 0.0f);
  EXPECT_EQ(steps.back(), 100.0f);
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i], steps[i - 1]);

  cabtest::Tree expected = ReadTree(Fixture(L"tree"));
  expected.erase(L"d1\\one.txt");
  EXPECT_TRUE(SameTree(expected, ReadTree(sandbox.Target())));
  // The folder d1\d2 must exist, as big.bin and two.txt are written into it.
  EXPECT_TRUE(FolderExists(sandbox.Target() + L"\\d1\\d2"));
}

// Aborting at big.bin's first progress report keeps the three members written before it and
// removes the partly written big.bin.
TEST(CExtract, AbortEndsTheExtractionAndDeletesThePartialFile) {
  CSandbox sandbox;
  CExtract extract;
  Recorded recorded;
  recorded.abortAt = L"big.bin";
  recorded.extract = &extract;
  extract.SetCallbacks(RecordingCallbacks(&recorded), 0);
  ASSERT_TRUE(extract.CreateFdiContext());
  EXPECT_FALSE(extract.ExtractFile(Fixture(L"gcab_mszip.cab"), sandbox.Target()));
  EXPECT_EQ(extract.ErrorCode(), FDIERROR_USER_ABORT);
  EXPECT_EQ(extract.ErrorText(), L"User aborted");
  EXPECT_TRUE(SameTree(TreeBefore(L"d1\\d2\\big.bin"), ReadTree(sandbox.Target())));
  EXPECT_EQ(recorded.after.size(), 3u);
}

// Standard input closed for the test's lifetime, as in a process without
// one; restored afterwards.
class CStdinClosed {
 public:
  // A copy of descriptor 0 is kept before it is closed; if _dup fails, saved_ is -1 and the
  // destructor leaves descriptor 0 as it is.
  CStdinClosed() : saved_(_dup(0)) { _close(0); }
  ~CStdinClosed() {
    if (saved_ == -1) return;
    // Puts the saved copy back on descriptor 0, then closes the copy.
    _dup2(saved_, 0);
    _close(saved_);
  }
  CStdinClosed(const CStdinClosed&) = delete;
  CStdinClosed& operator=(const CStdinClosed&) = delete;

 private:
  int saved_;
};

// FDI reads descriptor 0 as "skip this member". Descriptor 0 is held here by
// a file that is closed just before each member's file opens, as another
// thread of a process without standard input might do.
TEST(CExtract, MembersAreExtractedWhenDescriptorZeroIsTheFreeOne) {
  const wchar_t* const cabinets[] = {L"gcab_stored.cab", L"part1.cab"};
  // The expected tree for each cabinet, in the same order as cabinets.
  const wchar_t* const expected[] = {L"tree", L"expected\\split"};
  CStdinClosed noInput;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(cabinets[i])));
    CSandbox sandbox;
    CExtract extract;
    Cabinet::Callbacks callbacks;
    callbacks.beforeCopy = [](const Cabinet::MemberInfo&, void*) {
      // Frees descriptor 0 just before the member's file is opened, so that open would take 0 as
      // the lowest free descriptor.
      _close(0);
      return true;
    };
    // Takes descriptor 0 again after each member, so the next beforeCopy has one to free.
    callbacks.afterCopy = [](const Cabinet::MemberInfo&, void*) { _wopen(L"NUL", _O_RDONLY); };
    extract.SetCallbacks(callbacks, 0);
    // Descriptor 0 was closed by CStdinClosed, so this open must take it; otherwise the setup the
    // test relies on doesn't hold.
    ASSERT_EQ(_wopen(L"NUL", _O_RDONLY), 0);
    ASSERT_TRUE(extract.CreateFdiContext());
    EXPECT_TRUE(extract.ExtractFile(Fixture(cabinets[i]), sandbox.Target()))
        << testing::PrintToString(extract.ErrorText());
    EXPECT_TRUE(SameTree(ReadTree(Fixture(expected[i])), ReadTree(sandbox.Target())));
    // Frees descriptor 0 so the next iteration's setup open receives it again.
    _close(0);
  }
}

TEST(CExtract, DamagedCabinetsFailAndLeaveNoPartialMember) {
  const wchar_t* const cases[] = {L"corrupt_block", L"unknown_compression"};
  for (const wchar_t* name : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    CSandbox sandbox;
    CExtract extract;
    ASSERT_TRUE(extract.CreateFdiContext());
    EXPECT_FALSE(extract.ExtractFile(Fixture(std::wstring(name) + L".cab"), sandbox.Target()));
    // Any text but "Success" will do; the tree kept beside it shows that no partly written member
    // remains.
    EXPECT_NE(extract.ErrorText(), L"Success");
    EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\" + std::wstring(name))),
                         ReadTree(sandbox.Target())));
  }
}

TEST(CExtract, ASetThatNamesItselfAsNextPartStops) {
  CSandbox sandbox;
  CExtract extract;
  ASSERT_TRUE(extract.CreateFdiContext());
  EXPECT_FALSE(extract.ExtractFile(Fixture(L"loop.cab"), sandbox.Target()));
  // A part that names itself as the next part ends the chain with FDIERROR_WRONG_CABINET, and the
  // members extracted before the stop stay as in expected\loop.
  EXPECT_EQ(extract.FdiError(), FDIERROR_WRONG_CABINET);
  EXPECT_EQ(extract.ErrorText(), L"Cabinet returned on fdintNEXT_CABINET is incorrect");
  EXPECT_TRUE(SameTree(ReadTree(Fixture(L"expected\\loop")), ReadTree(sandbox.Target())));
}

}  // namespace
