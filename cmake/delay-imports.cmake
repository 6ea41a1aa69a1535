# System libraries that are not among Windows' known libraries (those the
# loader always takes from the system folder). Imported statically, a copy
# planted beside the installer in a Downloads folder, or beside a component
# in the folder it was unpacked to, would be loaded before the first line of
# the program or library runs. They are delay-loaded instead: bound on first
# use through common/DelayLoadHook.cpp, which loads them from the system
# folder by full path.

# One delay-load import library per system DLL, made from the toolchain's
# import library by tools/make-delay-lib.py; orv_delay_<dll> links it.
set(ORV_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delay-imports)
foreach(dll comctl32 crypt32 imm32 iphlpapi psapi urlmon userenv version wininet ws2_32)
  find_library(ORV_IMPORT_LIB_${dll} NAMES lib${dll}.a REQUIRED)
  set(output ${ORV_DELAY_LIB_DIR}/lib${dll}_delay.a)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORV_DELAY_LIB_DIR}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make-delay-lib.py ${TOOLCHAIN_PREFIX}-
            ${dll}.dll ${ORV_IMPORT_LIB_${dll}} ${output}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-delay-lib.py ${ORV_IMPORT_LIB_${dll}}
    VERBATIM)
  add_custom_target(orv_delay_lib_${dll} DEPENDS ${output})
  add_library(orv_delay_${dll} INTERFACE)
  add_dependencies(orv_delay_${dll} orv_delay_lib_${dll})
  target_link_libraries(orv_delay_${dll} INTERFACE ${output})
endforeach()

# The installer's.
set(ORV_DELAY_LOADED_DLLS comctl32 imm32 iphlpapi psapi urlmon userenv version wininet ws2_32)
add_library(orv_delay_imports INTERFACE)
foreach(dll ${ORV_DELAY_LOADED_DLLS})
  target_link_libraries(orv_delay_imports INTERFACE orv_delay_${dll})
endforeach()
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

# orv_delay_load(TARGET DLL... [PREBUILT ARCHIVE...]): a component of its
# own (not linked with orv_core) delay-loads system DLLs DLL... ("crypt32")
# through its own copy of the hook, which needs common/SystemLibrary.cpp among
# its sources. ARCHIVE... are libraries built elsewhere that call those DLLs
# through their import slots: link them before calling this, and without the
# ordinary import libraries of those DLLs, so that their calls bind to the
# delay-load ones; a generated linker script keeps the stubs they need.
function(orv_delay_load target)
  cmake_parse_arguments(D "" "" "PREBUILT" ${ARGN})
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/common/DelayLoadHook.cpp)
  # Its own calls go through the stubs, not through the slots (as orv_settings
  # has it for the installer).
  target_compile_definitions(${target} PRIVATE DECLSPEC_IMPORT=)
  set(libraries)
  foreach(dll ${D_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE orv_delay_${dll})
    list(APPEND libraries ${ORV_DELAY_LIB_DIR}/lib${dll}_delay.a)
  endforeach()
  if(D_PREBUILT)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-delay-stubs.ld)
    add_custom_command(OUTPUT ${script}
      COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/keep-delay-stubs.py ${TOOLCHAIN_PREFIX}-
              ${script} ${D_PREBUILT} -- ${libraries}
      DEPENDS ${CMAKE_SOURCE_DIR}/tools/keep-delay-stubs.py ${D_PREBUILT} ${libraries}
      VERBATIM)
    add_custom_target(${target}_delay_stubs DEPENDS ${script})
    foreach(dll ${D_UNPARSED_ARGUMENTS})
      add_dependencies(${target}_delay_stubs orv_delay_lib_${dll})
    endforeach()
    add_dependencies(${target} ${target}_delay_stubs)
    # Read by the linker before the libraries, as -u would be.
    target_link_options(${target} PRIVATE -Wl,${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
  orv_check_delay_imports(${target})
endfunction()
