# The machine identifier's sources. Netbios is loaded from netapi32.dll at
# run time; everything else is in the libraries orv_core already links.
target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MachineId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdCpu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdDigest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdDisk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdDiskText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MachineIdPlatform.cpp)
