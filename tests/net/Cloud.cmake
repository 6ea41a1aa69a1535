# The cloud API client and the force-update check, against the endpoint
# simulator. cloud_tests carries a signed client package as its resource
# EXE 330; cloud_placeholder_tests carries the four-byte placeholder.
set(_signed_package ${CMAKE_BINARY_DIR}/testing/client/files/signed/Orvsafe.exe)
set(_placeholder ${CMAKE_SOURCE_DIR}/resources/payload/package-placeholder.bin)

orv_add_test(cloud_tests
  CloudParamsTest.cpp
  CloudAnswerTest.cpp
  CloudOnlineTest.cpp
  CloudPackTest.cpp
  CloudTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/SimulatorClient.cpp)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CloudPackage.rc "330 EXE \"${_signed_package}\"\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CloudPackage.rc PROPERTIES
  OBJECT_DEPENDS ${_signed_package})
target_sources(cloud_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/CloudPackage.rc)
add_dependencies(cloud_tests OrvNetBase client_doubles)
target_link_libraries(cloud_tests PRIVATE wininet orv_jsoncpp)

orv_add_test(cloud_placeholder_tests
  CloudPlaceholderTest.cpp
  CloudTestSupport.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/SimulatorClient.cpp)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CloudPlaceholder.rc "330 EXE \"${_placeholder}\"\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CloudPlaceholder.rc PROPERTIES
  OBJECT_DEPENDS ${_placeholder})
target_sources(cloud_placeholder_tests PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/CloudPlaceholder.rc)
add_dependencies(cloud_placeholder_tests OrvNetBase)
target_link_libraries(cloud_placeholder_tests PRIVATE wininet orv_jsoncpp)

orv_use_simulator(cloud_tests cloud_placeholder_tests)
