# Host signing tool (built with the build machine's compiler), the public
# keys compiled into the installer, and trailer signing of built files.
include(ExternalProject)

set(ORV_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(ORVSIGN ${ORV_HOST_TOOLS_DIR}/orvsign)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${ORV_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVSIGN})

set(_key_names
  kTrailer=trailer-4096.pem
  kDescriptor0=descriptor-key0.pem
  kDescriptor1=descriptor-key1.pem
  kLegacy0=legacy-key0.pem
  kLegacy1=legacy-key1.pem
  kLegacy2=legacy-key2.pem
  kLegacy3=legacy-key3.pem
  kCloudAnswer=cloud-answer-1024.pem
  kCloudRequest=cloud-request-1024.pem)
set(_key_args)
set(_key_files)
foreach(pair ${_key_names})
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(APPEND _key_args "${name}=${ORV_PUBLIC_KEY_DIR}/${file}")
  list(APPEND _key_files "${ORV_PUBLIC_KEY_DIR}/${file}")
endforeach()
add_custom_command(OUTPUT ${ORV_GENERATED}/MakerKeys.h
  COMMAND ${ORVSIGN} export-keys --out ${ORV_GENERATED}/MakerKeys.h ${_key_args}
  DEPENDS host_tools ${_key_files}
  COMMENT "Exporting the public keys of ${ORV_PUBLIC_KEY_DIR}")
add_custom_target(maker_keys DEPENDS ${ORV_GENERATED}/MakerKeys.h)

# orv_sign_pe(TARGET NAME): writes the signature trailer into the target's
# file after every link, under the file name NAME.
function(orv_sign_pe target name)
  add_dependencies(${target} host_tools)
  if(NOT ORV_TRAILER_SIGNING_KEY)
    message(WARNING "${target} is left unsigned: no trailer signing key configured")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${ORVSIGN} sign-pe --key ${ORV_TRAILER_SIGNING_KEY} --name ${name}
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
