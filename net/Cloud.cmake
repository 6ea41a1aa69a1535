# The cloud API client and the force-update check of the carried package.
target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiAnswer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiBaseLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiCrypto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiParams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CloudApiVersions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfflinePackExtract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfflinePackHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TeamHttp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TeamHttpCallback.cpp)
target_link_libraries(orv_core PUBLIC orv_jsoncpp)
