/*
 * Checks the process-wide engine bridge. Loading the carried engine unpacks it into a new folder
 * under the work folder, whose name ends in "}.tmp" and which holds the library and a
 * liveupdatelog directory, after which InitEngine succeeds. Pointing the bridge at a missing file
 * leaves InitEngine failing.
 */
#include "engine/P2SPWrapper.h"

#include <gtest/gtest.h>

#include "common/FileSystem.h"
#include "common/WorkRoot.h"

namespace {

TEST(EngineBridge, LoadsTheCarriedEngineFromAFreshFolder) {
  CP2SPWrapper& engine = CP2SPWrapper::Instance();
  ASSERT_TRUE(engine.LoadEngine());
  const std::wstring folder = engine.UnpackFolder();
  // rfind from position 0 can only match at the start, so this passes only when the folder begins
  // with the work folder.
  EXPECT_EQ(folder.rfind(WorkFolder(), 0), 0u) << folder;
  EXPECT_EQ(folder.substr(folder.size() - 5), L"}.tmp");
  EXPECT_TRUE(FileExists(folder + L"\\OrvP2SP.dll"));
  const DWORD log = GetFileAttributesW((folder + L"\\liveupdatelog").c_str());
  EXPECT_TRUE(log != INVALID_FILE_ATTRIBUTES && (log & FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_TRUE(engine.InitEngine());
}

TEST(EngineBridge, MissingLibraryIsNotLoaded) {
  // LoadEngineFrom on a missing file leaves the bridge without a module.
  EXPECT_FALSE(CP2SPWrapper::Instance().LoadEngineFrom(L"C:\\no\\such\\OrvP2SP.dll"));
  EXPECT_FALSE(CP2SPWrapper::Instance().InitEngine());
}

}  // namespace
