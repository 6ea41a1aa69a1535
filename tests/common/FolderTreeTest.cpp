/*
 * Tests that removing a folder tree, alone or with leftovers scheduled for restart, never follows
 * a folder link out of the tree. Victim builds a folder outside the tree whose files must survive.
 * CPendingDeletes snapshots the pending-rename registry value at construction, puts it back at
 * destruction, and reports what was added meanwhile, which shows what got scheduled.
 * SwapAfterListing, installed as the folder-listed hook with gSwap pointing at a SwapForLink,
 * replaces a folder with a link between the listing and the descent.
 */
#include "common/FolderTree.h"
#include "common/WorkRoot.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "common/Handle.h"
#include "tests/support/FolderLink.h"
#include "tests/support/ScopedOverrides.h"
#include "tests/support/TestFiles.h"

// Links planted in a tree the installer removes: never entered, never
// scheduled for deletion at restart.
namespace {

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Lower(std::wstring text) {
  // Lower-casing lets registry entries and paths be compared without regard to case; towlower
  // works one character at a time.
  std::transform(text.begin(), text.end(), text.begin(), towlower);
  return text;
}

// A folder outside the tree with content the link points at.
struct Victim {
  testfiles::CTempFolder folder;
  Victim() {
    CreateDirectoryW(folder.File(L"sub").c_str(), nullptr);
    testfiles::Write(folder.File(L"keep.txt"), {'k'});
    testfiles::Write(folder.File(L"sub\\deep.txt"), {'d'});
  }
  bool Untouched() const {
    return Exists(folder.File(L"keep.txt")) && Exists(folder.File(L"sub\\deep.txt"));
  }
};

// The restart's pending deletions; what a test adds is taken out again.
class CPendingDeletes {
 public:
  // The snapshot is taken before anything is deleted. The destructor then writes back exactly the
  // list that was there, and deletes the value if it was absent.
  CPendingDeletes() : before_(Read()) {}
  ~CPendingDeletes() { Write(before_); }
  CPendingDeletes(const CPendingDeletes&) = delete;
  CPendingDeletes& operator=(const CPendingDeletes&) = delete;

  // The entries added since construction, in lower case.
  std::vector<std::wstring> Added() const {
    // An entry that was already there is not reported even if it was added again. Added entries
    // keep the order in which they were read.
    const std::vector<std::wstring> before = Entries(before_);
    std::vector<std::wstring> added;
    for (const std::wstring& entry : Entries(Read())) {
      if (std::find(before.begin(), before.end(), entry) == before.end()) added.push_back(entry);
    }
    return added;
  }

 private:
  static constexpr const wchar_t* kKey = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  static constexpr const wchar_t* kValue = L"PendingFileRenameOperations";

  static std::vector<wchar_t> Read() {
    DWORD size = 0;
    // The first call passes no buffer and only asks for the size in bytes. A missing key or value
    // yields an empty list.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
      return {};
    }
    // The buffer has room for one character more than reported. The second call sets size to the
    // bytes it wrote, and the resize trims the buffer to that.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr, text.data(), &size);
    text.resize(size / sizeof(wchar_t));
    return text;
  }

  static void Write(const std::vector<wchar_t>& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    // An empty snapshot stands for a value that did not exist, so the value is deleted instead of
    // being written as an empty multi-string.
    if (text.empty()) {
      RegDeleteValueW(key, kValue);
    } else {
      RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.data()),
                     static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    }
    RegCloseKey(key);
  }

  static std::vector<std::wstring> Entries(const std::vector<wchar_t>& text) {
    std::vector<std::wstring> entries;
    for (size_t at = 0; at < text.size();) {
      const std::wstring entry(&text[at]);
      if (!entry.empty()) entries.push_back(Lower(entry));
      at += entry.size() + 1;
    }
    return entries;
  }

  std::vector<wchar_t> before_;
};

TEST(DeleteFolderTree, ALinkIsRemovedAloneAtTheTopAndBelow) {
  struct Case {
    const wchar_t* link;  // below the tree
    const wchar_t* removed;
  };
  const Case cases[] = {{L"tree", L"tree"}, {L"tree\\sub\\link", L"tree"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.link)));
    testfiles::CTempFolder temp;
    Victim victim;
    CreateDirectoryW(temp.File(L"tree").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"tree\\sub").c_str(), nullptr);
    testfiles::Write(temp.File(L"tree\\sub\\own.txt"), {'o'});
    // In the first case the link is the tree itself, so the folder just made is removed again and
    // the junction takes its name.
    if (std::wstring(c.link) == L"tree") testfiles::RemoveTree(temp.File(L"tree"));
    CFolderLink link(temp.File(c.link), victim.folder.Path());
    ASSERT_TRUE(link.Made());

    // Whatever becomes of the link, nothing below the victim may go, and the tree's own file must.
    const bool removed = DeleteFolderTree(temp.File(c.removed));
    EXPECT_TRUE(victim.Untouched());
    EXPECT_FALSE(Exists(temp.File(L"tree\\sub\\own.txt")));
    // Wine opens a host link's target whatever it is asked, so there the
    // link cannot be removed and stays; Windows removes the junction.
    EXPECT_EQ(removed, !Exists(link.Path()));
    if (!RunningUnderWine()) {
      EXPECT_TRUE(removed);
    }
  }
}

TEST(DeleteFolderTree, NothingIsScheduledThroughALink) {
  testfiles::CTempFolder temp;
  Victim victim;
  testfiles::Write(victim.folder.File(L"busy.txt"), {'b'});
  // Opened without delete sharing, busy.txt cannot be deleted now. A walk through the link would
  // therefore have to schedule it, and the check below would catch that.
  CHandle busy(CreateFileW(victim.folder.File(L"busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(busy.Valid());
  CreateDirectoryW(temp.File(L"tree").c_str(), nullptr);
  testfiles::Write(temp.File(L"tree\\own.txt"), {'o'});
  CFolderLink link(temp.File(L"tree\\link"), victim.folder.Path());
  ASSERT_TRUE(link.Made());

  // Created only after the tree is built, so only entries made by the deletion count as added.
  CPendingDeletes pending;
  DeleteFolderTreeOrScheduleAtReboot(temp.File(L"tree"));
  EXPECT_TRUE(victim.Untouched());
  EXPECT_FALSE(Exists(temp.File(L"tree\\own.txt")));
  // Both the path through the link and its target are searched for, lower-cased like the entries.
  const std::wstring through = Lower(link.Path());
  const std::wstring target = Lower(victim.folder.Path());
  for (const std::wstring& entry : pending.Added()) {
    EXPECT_EQ(entry.find(through), std::wstring::npos) << testing::PrintToString(entry);
    EXPECT_EQ(entry.find(target), std::wstring::npos) << testing::PrintToString(entry);
  }
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Held by another process without delete sharing, a file or a folder cannot
// go now: the rest goes (the folder is emptied), and what is left is
// scheduled by its full path, below before above.
TEST(DeleteFolderTree, WhatIsHeldElsewhereIsScheduledByItsFullPath) {
  struct Case {
    const wchar_t* held;
    DWORD flags;  // folders open with backup semantics
    std::vector<std::wstring> scheduled;
  };
  const Case cases[] = {
      {L"tree\\sub\\busy.txt", 0, {L"tree\\sub\\busy.txt", L"tree\\sub", L"tree"}},
      {L"tree\\sub", FILE_FLAG_BACKUP_SEMANTICS, {L"tree\\sub", L"tree"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.held)));
    // Scheduling happens only in the work root.
    testfiles::CTempFolder temp(WorkFolder() + L"held-elsewhere");
    CreateDirectoryW(temp.File(L"tree").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"tree\\sub").c_str(), nullptr);
    testfiles::Write(temp.File(L"tree\\sub\\busy.txt"), {'b'});
    testfiles::Write(temp.File(L"tree\\free.txt"), {'f'});
    // Read and write are shared but delete is not, so the held item cannot go now. Holding the
    // folder does not stop busy.txt inside it from being deleted.
    CHandle held(CreateFileW(temp.File(c.held).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, c.flags,
                             nullptr));
    ASSERT_TRUE(held.Valid());

    CPendingDeletes pending;
    DeleteFolderTreeOrScheduleAtReboot(temp.File(L"tree"));
    EXPECT_TRUE(Exists(temp.File(c.held)));
    EXPECT_FALSE(Exists(temp.File(L"tree\\free.txt")));
    // busy.txt survives only in the first case, where it is the held item itself.
    EXPECT_EQ(Exists(temp.File(L"tree\\sub\\busy.txt")), c.flags == 0);
    const std::vector<std::wstring> added = pending.Added();
    // Deepest first: holding busy.txt schedules busy.txt, then sub, then tree, because a folder
    // can only go at restart after what it contains.
    ASSERT_EQ(added.size(), c.scheduled.size()) << testing::PrintToString(added);
    for (size_t i = 0; i < added.size(); ++i) {
      // EndsWith is used because each entry carries a prefix before the full path.
      EXPECT_TRUE(EndsWith(added[i], Lower(temp.File(c.scheduled[i]))))
          << testing::PrintToString(added[i]);
    }
  }
}

// Another process of the user at work while the tree is removed: once
// |listed| has been listed, it moves |swapped| away (to "away" beside it)
// and puts a link to the victim in its place.
struct SwapForLink {
  std::wstring listed;
  std::wstring swapped;
  std::wstring victim;
  std::unique_ptr<CFolderLink> link;  // made once, removed before the folders
};
// A global, because the hook is a plain function and cannot carry the case. While it is null, the
// hook does nothing.
SwapForLink* gSwap = nullptr;

void SwapAfterListing(const std::wstring& folder) {
  // The hook acts once only, while no link exists yet, and only for the folder whose path ends in
  // |listed|, compared without case. The leading backslash added to |listed| keeps "tree" from
  // matching a name such as "subtree".
  if (!gSwap || gSwap->link || folder.size() < gSwap->listed.size() ||
      Lower(folder.substr(folder.size() - gSwap->listed.size())) != Lower(gSwap->listed)) {
    return;
  }
  // For example, tree\sub moves to tree\away. It happens after the listing, so "away" is not in
  // the list and is left behind; this is why DeleteFolderTree reports failure below.
  const std::wstring away = gSwap->swapped.substr(0, gSwap->swapped.rfind(L'\\')) + L"\\away";
  MoveFileW(gSwap->swapped.c_str(), away.c_str());
  gSwap->link = std::make_unique<CFolderLink>(gSwap->swapped, gSwap->victim);
}

TEST(DeleteFolderTree, AFolderSwappedForALinkAfterTheListingIsNotEntered) {
  struct Case {
    const wchar_t* listed;
    const wchar_t* swapped;
    bool schedule;  // the "or schedule at reboot" variant
  };
  const Case cases[] = {{L"tree", L"tree\\sub", false},
                        {L"tree\\sub", L"tree\\sub\\deeper", false},
                        {L"tree", L"tree\\sub", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.swapped)));
    testfiles::CTempFolder temp;
    Victim victim;
    CreateDirectoryW(temp.File(L"tree").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"tree\\sub").c_str(), nullptr);
    CreateDirectoryW(temp.File(L"tree\\sub\\deeper").c_str(), nullptr);
    testfiles::Write(temp.File(L"tree\\own.txt"), {'o'});
    testfiles::Write(temp.File(L"tree\\sub\\deeper\\own.txt"), {'o'});
    CPendingDeletes pending;
    SwapForLink swap{L"\\" + std::wstring(c.listed), temp.File(c.swapped), victim.folder.Path()};
    // Both guards are destroyed before |swap|, so the global and the hook are reset before the
    // link goes.
    CScopedValue<SwapForLink*> active(gSwap, &swap);
    CScopedOverride hook(SetFolderListedHookForTesting, SwapAfterListing);

    if (c.schedule) {
      DeleteFolderTreeOrScheduleAtReboot(temp.File(L"tree"));
    } else {
      EXPECT_FALSE(DeleteFolderTree(temp.File(L"tree")));  // the moved folder stays
    }
    // The swap must really have happened, or the checks below prove nothing.
    ASSERT_TRUE(swap.link && swap.link->Made());
    EXPECT_TRUE(victim.Untouched());
    EXPECT_FALSE(Exists(temp.File(L"tree\\own.txt")));
    const std::wstring through = Lower(swap.link->Path());
    const std::wstring target = Lower(victim.folder.Path());
    for (const std::wstring& entry : pending.Added()) {
      EXPECT_EQ(entry.find(through), std::wstring::npos) << testing::PrintToString(entry);
      EXPECT_EQ(entry.find(target), std::wstring::npos) << testing::PrintToString(entry);
    }
  }
}

}  // namespace
