# Single instance, named guards, environment checks and their messages.
target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EnvironmentChecks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnvironmentChecksSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnvironmentChecksTmpFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceGuards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceMutexes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartupMessages.cpp)
