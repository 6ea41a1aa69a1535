// CInstallMutex (the held instance mutexes) and CCheckMutex (named guards).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/Handle.h"
#include "startup/SingleInstanceGuards.h"
#include "startup/SingleInstanceMutexes.h"
#include "tests/startup/GuardsHelperProcess.h"

namespace {

// Names carry the process id and a per-call counter, so repeated runs and parallel test processes
// don't collide on named mutexes.
std::wstring UniqueName(const wchar_t* base) {
  static int counter = 0;
  return std::wstring(L"OrvGuardsTest-") + base + L"-" + std::to_wstring(GetCurrentProcessId()) +
         L"-" + std::to_wstring(++counter);
}

// True when a mutex named |name| exists now.
bool MutexExists(const std::wstring& name) {
  // Creating reports whether the name already existed. The probe's own handle closes on return, so
  // the probe neither keeps an existing mutex alive nor leaves a new one behind.
  CHandle probe(CreateMutexW(nullptr, FALSE, name.c_str()));
  return probe.Valid() && GetLastError() == ERROR_ALREADY_EXISTS;
}

TEST(InstallMutex, ReleaseAllClosesEveryHandleAndAnswersOne) {
  const std::wstring a = UniqueName(L"a"), b = UniqueName(L"b");
  CInstallMutex held;
  held.Add(CreateMutexW(nullptr, TRUE, a.c_str()));
  held.Add(CreateMutexW(nullptr, TRUE, b.c_str()));
  // A null handle is ignored, which the count of 2 confirms.
  held.Add(nullptr);
  EXPECT_EQ(held.Count(), 2u);
  EXPECT_TRUE(MutexExists(a));
  EXPECT_TRUE(MutexExists(b));

  // ReleaseAll answers 1 whether or not it had anything to release.
  EXPECT_EQ(held.ReleaseAll(), 1);
  EXPECT_EQ(held.Count(), 0u);
  // Once the list's handles are closed, the named mutexes vanish, so the probe finds neither.
  EXPECT_FALSE(MutexExists(a));
  EXPECT_FALSE(MutexExists(b));
  EXPECT_EQ(held.ReleaseAll(), 1) << "an empty list answers 1 too";
}

TEST(InstallMutex, DestructorReleases) {
  const std::wstring name = UniqueName(L"dtor");
  {
    CInstallMutex held;
    held.Add(CreateMutexW(nullptr, TRUE, name.c_str()));
    EXPECT_TRUE(MutexExists(name));
  }
  EXPECT_FALSE(MutexExists(name));
}

TEST(InstallMutex, AddAndReleaseFromManyThreads) {
  CInstallMutex held;
  constexpr int kThreads = 4, kEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Thread 0 releases everything on every tenth step while all four threads add, so Add and
    // ReleaseAll run at the same time.
    threads.emplace_back([&held, t] {
      for (int i = 0; i < kEach; ++i) {
        held.Add(CreateMutexW(nullptr, FALSE, nullptr));
        if (t == 0 && i % 10 == 0) held.ReleaseAll();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The count can only be bounded, by 4 × 100 = 400, because the interleaved releases remove an
  // unknown number.
  EXPECT_LE(held.Count(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(held.ReleaseAll(), 1);
  EXPECT_EQ(held.Count(), 0u);
}

TEST(InstallMutex, OneProcessWideInstance) {
  EXPECT_EQ(&CInstallMutex::Instance(), &CInstallMutex::Instance());
}

TEST(CheckMutex, MissingNames) {
  CCheckMutex guards;
  // A null or empty name is accepted with 0 and holds nothing. Releasing null answers 0, while
  // releasing a name never acquired answers 1.
  EXPECT_EQ(guards.Acquire(nullptr), 0);
  EXPECT_EQ(guards.Acquire(L""), 0);
  EXPECT_FALSE(guards.Holds(L""));
  EXPECT_EQ(guards.Release(nullptr), 0);
  EXPECT_EQ(guards.Release(L"never-acquired"), 1);
}

TEST(CheckMutex, AcquireHoldsUntilRelease) {
  const std::wstring name = UniqueName(L"guard");
  CCheckMutex guards;
  EXPECT_EQ(guards.Acquire(name.c_str()), 0);
  EXPECT_TRUE(guards.Holds(name));
  EXPECT_TRUE(MutexExists(name));

  EXPECT_EQ(guards.Release(name.c_str()), 1);
  EXPECT_FALSE(guards.Holds(name));
  EXPECT_FALSE(MutexExists(name));
  EXPECT_EQ(guards.Release(name.c_str()), 1) << "a second release answers 1 too";
}

TEST(CheckMutex, AGuardThisProcessHoldsIsNotBusy) {
  const std::wstring name = UniqueName(L"again");
  CCheckMutex guards;
  ASSERT_EQ(guards.Acquire(name.c_str()), 0);
  // Acquiring a name this process already holds answers 0 without opening a second handle, so one
  // release removes the mutex.
  EXPECT_EQ(guards.Acquire(name.c_str()), 0);
  EXPECT_EQ(guards.Release(name.c_str()), 1);
  EXPECT_FALSE(MutexExists(name)) << "the repeated acquire must not leave a second handle";
}

TEST(CheckMutex, GuardHeldByAnotherProcessIsBusyUntilThatProcessDies) {
  const std::wstring name = UniqueName(L"other");
  CCheckMutex guards;
  {
    CHelperProcess other;
    // The helper holds the guard in another process, so Acquire answers 1 and holds nothing.
    ASSERT_TRUE(other.Start(L"guard " + name));
    EXPECT_EQ(guards.Acquire(name.c_str()), 1);
    EXPECT_FALSE(guards.Holds(name));
    // Killing the helper closes its handle to the guard, which lets this process acquire the name
    // afterwards.
    other.Kill();
  }
  EXPECT_EQ(guards.Acquire(name.c_str()), 0);
  EXPECT_TRUE(guards.Holds(name));
  // Released so no named mutex outlives the test.
  guards.Release(name.c_str());
}

TEST(CheckMutex, DestructorReleasesHeldGuards) {
  const std::wstring name = UniqueName(L"dtor");
  {
    CCheckMutex guards;
    ASSERT_EQ(guards.Acquire(name.c_str()), 0);
  }
  EXPECT_FALSE(MutexExists(name));
}

TEST(CheckMutex, OneProcessWideInstance) {
  EXPECT_EQ(&CCheckMutex::Instance(), &CCheckMutex::Instance());
}

}  // namespace
