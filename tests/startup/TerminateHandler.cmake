# The terminate handler: a program that lets an exception escape after adding
# a firewall entry the way the installer does.
add_executable(terminate_probe ${CMAKE_CURRENT_LIST_DIR}/TerminateProbe.cpp
  ${CMAKE_SOURCE_DIR}/startup/TerminateHandler.cpp)
target_link_libraries(terminate_probe PRIVATE orv_core)
target_link_options(terminate_probe PRIVATE -municode -mconsole)
orv_check_delay_imports(terminate_probe)

orv_add_test(terminate_tests ${CMAKE_CURRENT_LIST_DIR}/TerminateHandlerTest.cpp)
add_dependencies(terminate_tests terminate_probe)
