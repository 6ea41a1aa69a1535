# The installer's pictures: tools/make-art.py renders the SVG sources named
# in resources/art/manifest.txt into ${CMAKE_BINARY_DIR}/art (one PNG per
# picture, one .ico per icon) and writes ${ORV_GENERATED}/Art.rc, which
# resources/installer.rc includes. A changed SVG, table or script makes them
# again. orv_art_resources(target) gives a test program the same pictures.
find_program(ORV_RSVG_CONVERT rsvg-convert)
if(NOT ORV_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin; tools/install-packages.sh installs it)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ORV_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(ORV_ART_RC ${ORV_GENERATED}/Art.rc)
set(_art_src ${CMAKE_SOURCE_DIR}/resources/art)
set(_art_manifest ${_art_src}/manifest.txt)
set(_art_script ${CMAKE_SOURCE_DIR}/tools/make-art.py)

# The table is read here too, for the list of sources and outputs; a change
# to it configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_art_manifest})
file(STRINGS ${_art_manifest} _art_lines REGEX "^[0-9]+[ \t]+(PNG|ICON)[ \t]")
set(ORV_ART_FILES)
set(_art_sources)
foreach(line ${_art_lines})
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  list(GET words 0 id)
  list(GET words 1 kind)
  if(kind STREQUAL "PNG")
    list(APPEND ORV_ART_FILES ${ORV_ART_DIR}/${id}.png)
    list(GET words 4 source)
    list(APPEND _art_sources ${_art_src}/${source})
  else()
    list(APPEND ORV_ART_FILES ${ORV_ART_DIR}/${id}.ico)
    list(SUBLIST words 2 -1 images)
    foreach(image ${images})
      string(REGEX REPLACE "^[0-9]+:" "" source "${image}")
      list(APPEND _art_sources ${_art_src}/${source})
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES _art_sources)

add_custom_command(OUTPUT ${ORV_ART_FILES} ${ORV_ART_RC}
  COMMAND ${Python3_EXECUTABLE} ${_art_script} --manifest ${_art_manifest}
          --out ${ORV_ART_DIR} --rc ${ORV_ART_RC}
  DEPENDS ${_art_script} ${_art_manifest} ${_art_sources}
  COMMENT "Drawing the installer's pictures"
  VERBATIM)
add_custom_target(art DEPENDS ${ORV_ART_FILES} ${ORV_ART_RC})

# orv_art_resources(TARGET): the pictures and icons become resources of the
# program (PNG and ICON ids as in the installer), which is linked again when
# one of them changes.
function(orv_art_resources target)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_art.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "#include \"Art.rc\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ORV_ART_RC};${ORV_ART_FILES}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} art)
endfunction()
