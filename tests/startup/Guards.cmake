# Single instance, named guards, environment checks.
# The helper program plays a running first instance in another process.
add_executable(guards_first_instance ${CMAKE_CURRENT_LIST_DIR}/GuardsFirstInstance.cpp
  ${CMAKE_SOURCE_DIR}/resources/strings.rc)
target_link_libraries(guards_first_instance PRIVATE orv_core)
target_link_options(guards_first_instance PRIVATE -municode -mconsole)
orv_check_delay_imports(guards_first_instance)

orv_add_test(guards_tests
  ${CMAKE_CURRENT_LIST_DIR}/GuardsHelperProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardsSingleInstanceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardsMutexTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardsTempFolderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuardsStartupMessagesTest.cpp)
add_dependencies(guards_tests guards_first_instance)
