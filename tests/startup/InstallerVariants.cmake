# Two variants of the installer for start-up failures that a normal build
# cannot show: one whose string table holds a foreign plain-HTTP package
# address, one that carries no engine. Both link the installer's own code
# and carry its dialogs and pictures (their message boxes are the real ones).
# Made from the string table as it is now: a change to it configures again,
# and a replacement that no longer finds its line stops the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/strings.rc)
file(READ ${CMAKE_SOURCE_DIR}/resources/strings.rc _strings)
string(REPLACE "143 ORV_STR_PACKAGE_URL" "143 \"http://evil.example/safe_online/setup.exe\""
  _foreign "${_strings}")
if(_foreign STREQUAL _strings)
  message(FATAL_ERROR "InstallerVariants.cmake: string 143 (ORV_STR_PACKAGE_URL) is no longer in resources/strings.rc")
endif()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/variants/ForeignStrings.rc CONTENT "${_foreign}" @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/variants/PlainStrings.rc CONTENT "${_strings}" @ONLY)

orv_installer_variant(installer_foreign_url ${CMAKE_CURRENT_BINARY_DIR}/variants/ForeignStrings.rc)
orv_installer_variant(installer_no_engine ${CMAKE_CURRENT_BINARY_DIR}/variants/PlainStrings.rc)
add_dependencies(startup_tests installer_foreign_url installer_no_engine)
