target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DefaultInstallFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultInstallFolderFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultInstallFolderPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultInstallFolderPlatform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultInstallFolderSearch.cpp)
