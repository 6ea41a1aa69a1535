# Firewall exceptions for the installer's own executable.
target_sources(orv_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Firewall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirewallProfileStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirewallRuleStore.cpp)
