# Elevation and run-as-user: the decision, token facts, credential prompts,
# the launch as another user and the failure message.
target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Credentials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CredentialsCredUi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Elevation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationBase64.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElevationToken.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RunAsUser.cpp)
