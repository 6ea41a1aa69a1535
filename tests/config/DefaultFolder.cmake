orv_add_test(default_folder_tests
  DefaultInstallFolderFake.cpp
  DefaultInstallFolderFilesTest.cpp
  DefaultInstallFolderTest.cpp)
