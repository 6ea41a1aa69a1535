# System libraries the installer uses that are not among Windows' known
# libraries (those the loader always takes from the system folder). Imported
# statically, a copy planted beside the installer in a Downloads folder
# would be loaded before the first line of the installer runs. They are
# delay-loaded instead: bound on first use through common/DelayLoadHook.cpp,
# which loads them from the system folder by full path.
set(ORV_DELAY_LOADED_DLLS comctl32 imm32 iphlpapi psapi urlmon userenv version wininet ws2_32)

add_library(orv_delay_imports INTERFACE)
set(ORV_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delay-imports)
foreach(dll ${ORV_DELAY_LOADED_DLLS})
  find_library(ORV_IMPORT_LIB_${dll} NAMES lib${dll}.a REQUIRED)
  set(output ${ORV_DELAY_LIB_DIR}/lib${dll}_delay.a)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORV_DELAY_LIB_DIR}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make-delay-lib.py ${TOOLCHAIN_PREFIX}-
            ${dll}.dll ${ORV_IMPORT_LIB_${dll}} ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-delay-lib.py ${ORV_IMPORT_LIB_${dll}}
    VERBATIM)
  list(APPEND ORV_DELAY_LIBS ${output})
endforeach()
add_custom_target(orv_delay_libs DEPENDS ${ORV_DELAY_LIBS})
add_dependencies(orv_delay_imports orv_delay_libs)
target_link_libraries(orv_delay_imports INTERFACE ${ORV_DELAY_LIBS})
# The hook must come from our library, not from the C runtime's default.
target_link_options(orv_delay_imports INTERFACE -Wl,--undefined=___pfnDliNotifyHook2)

# Fails the build of |target| when a delay-loaded function it calls lost its
# stub at link time (tools/check-delay-imports.py says why).
function(orv_check_delay_imports target)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -Wl,-Map=${map})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/check-delay-imports.py ${map}
    VERBATIM)
endfunction()
