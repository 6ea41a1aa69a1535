# The pictures of the UI library's skin package: tools/make-art.py renders
# the SVG sources named in resources/skin-art/manifest.txt into
# ${ORV_SKIN_ART_DIR} (skin.png, window_shadow.png and Images/*.png, as the
# package holds them); ORV_SKIN_ART_FILES lists every one. The text in them
# is set in the face the Wine harness also uses for 微软雅黑 (fonts.conf
# beside the table). `skin_art_sheet` puts them all on one contact sheet,
# ${CMAKE_BINARY_DIR}/skin-art-sheet.png, for looking at them.
# Included before resources/payload.cmake, so that the skin package made
# there can take them.
find_program(ORV_RSVG_CONVERT rsvg-convert)
if(NOT ORV_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin; tools/install-packages.sh installs it)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORV_SKIN_ART_DIR ${CMAKE_BINARY_DIR}/skin-art)
set(_skin_art_src ${CMAKE_SOURCE_DIR}/resources/skin-art)
set(_skin_art_manifest ${_skin_art_src}/manifest.txt)

set(_skin_art_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
if(NOT EXISTS ${_skin_art_font})
  message(FATAL_ERROR "${_skin_art_font} not found (Debian package fonts-wqy-microhei; tools/install-packages.sh installs it)")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_skin_art_manifest})
file(STRINGS ${_skin_art_manifest} _skin_art_lines REGEX "^[A-Za-z0-9_/]+[ \t]+PNG[ \t]")
set(ORV_SKIN_ART_FILES)
set(_skin_art_sources ${_skin_art_src}/fonts.conf)
foreach(line ${_skin_art_lines})
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  list(GET words 0 name)
  list(GET words 4 source)
  list(APPEND ORV_SKIN_ART_FILES ${ORV_SKIN_ART_DIR}/${name}.png)
  list(APPEND _skin_art_sources ${_skin_art_src}/${source})
endforeach()
list(REMOVE_DUPLICATES _skin_art_sources)

add_custom_command(OUTPUT ${ORV_SKIN_ART_FILES}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make-art.py
          --manifest ${_skin_art_manifest} --out ${ORV_SKIN_ART_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-art.py ${_skin_art_manifest} ${_skin_art_sources}
  COMMENT "Drawing the skin package's pictures"
  VERBATIM)
add_custom_target(skin_art ALL DEPENDS ${ORV_SKIN_ART_FILES})

find_program(ORV_MONTAGE montage)
if(ORV_MONTAGE)
  set(_skin_art_sheet ${CMAKE_BINARY_DIR}/skin-art-sheet.png)
  add_custom_command(OUTPUT ${_skin_art_sheet}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art-sheet.py
            --montage ${ORV_MONTAGE} --manifest ${_skin_art_manifest}
            --built ${ORV_SKIN_ART_DIR} --out ${_skin_art_sheet}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/art-sheet.py ${ORV_SKIN_ART_FILES}
    COMMENT "Putting the skin package's pictures on one sheet"
    VERBATIM)
  add_custom_target(skin_art_sheet DEPENDS ${_skin_art_sheet})
endif()
