# Elevation and run-as-user: the decision against a fake system, Base64,
# the failure message, the credential prompt with fake Credui functions and
# the real token, registry and launch calls as Wine answers them.
orv_add_test(elevation_tests
  ${CMAKE_CURRENT_LIST_DIR}/ElevationCheckTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationBase64Test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationErrorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationCredentialsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationSystemTest.cpp)
