target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DiskMedia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaClassify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaIdentify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaModelTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaPlatform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiskMediaWmi.cpp)
