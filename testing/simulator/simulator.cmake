# The endpoint simulator in CTest: the fixture "simulator" runs it on the
# build's loopback ports (endpoints.json) for the tests that need it, and
# simulator_selftest checks the simulator itself on ports of its own.
#
#   orv_use_simulator(test...)   the tests need the running simulator
#
# ORV_SIMULATOR_FILES names a folder whose files replace the placeholders of
# the default routes (<folder>/safe_online/setup.exe, ...); a missing folder
# leaves the placeholders.
set(ORV_SIMULATOR_DIR ${CMAKE_SOURCE_DIR}/testing/simulator)
set(ORV_SIMULATOR_STATE ${CMAKE_BINARY_DIR}/simulator)
set(ORV_SIMULATOR_FILES ${CMAKE_BINARY_DIR}/simulator-files CACHE PATH
  "Folder of files the endpoint simulator serves instead of its placeholders")

add_test(NAME simulator_start
  COMMAND python3 -B ${ORV_SIMULATOR_DIR}/simulatorctl start
    --config ${CMAKE_BINARY_DIR}/endpoints.json
    --files ${ORV_SIMULATOR_FILES}
    --state ${ORV_SIMULATOR_STATE}
    --wait 30)
set_tests_properties(simulator_start PROPERTIES FIXTURES_SETUP simulator TIMEOUT 60)

add_test(NAME simulator_stop
  COMMAND python3 -B ${ORV_SIMULATOR_DIR}/simulatorctl stop --state ${ORV_SIMULATOR_STATE})
set_tests_properties(simulator_stop PROPERTIES FIXTURES_CLEANUP simulator TIMEOUT 30)

add_test(NAME simulator_selftest
  COMMAND python3 -B -m unittest discover -s ${ORV_SIMULATOR_DIR}/tests -v)
set_tests_properties(simulator_selftest PROPERTIES TIMEOUT 300
  ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")

function(orv_use_simulator)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED simulator)
endfunction()
