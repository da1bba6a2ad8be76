# `cmake --install` lays out a desktop game: the binary in bin/, its data in share/kerbside/
# (the data assets, the synthesised sounds and the icon atlas: the game finds them relative to
# its binary, see platform/storage/AssetDirectory.h), and the desktop entry, the icon in the
# usual sizes and the AppStream metainfo where desktops and software centres look for them.
# The folder names are fixed rather than taken from GNUInstallDirs: the binary reaches its
# data through the relative path ../share/kerbside.

set(KB_APP_ID org.kerbside.Kerbside)
set(KB_DATA_INSTALL_DIR share/kerbside)
set(KB_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS kerbside RUNTIME DESTINATION bin)

# The data assets without the sources of what the build generates from them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KB_DATA_INSTALL_DIR}
  PATTERN ui EXCLUDE
  PATTERN sounds EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/sounds/ DESTINATION ${KB_DATA_INSTALL_DIR}/sounds
  FILES_MATCHING PATTERN *.wav PATTERN manifest.txt)
# Without rsvg-convert the build makes no atlas (tools/iconatlas warns) and the UI draws plain.
install(FILES ${CMAKE_BINARY_DIR}/generated/ui/icons.png ${CMAKE_BINARY_DIR}/generated/ui/icons.json
  DESTINATION ${KB_DATA_INSTALL_DIR}/ui OPTIONAL)

# The application icon: packaging/kerbside.svg rasterised into the hicolor theme's sizes.
set(KB_APP_ICON_SIZES 16 24 32 48 64 128 256 512)
set(KB_APP_ICON_DIR ${CMAKE_BINARY_DIR}/generated/icons)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (package librsvg2-bin): only the scalable icon is installed")
  set(KB_APP_ICON_SIZES)
endif()
set(app_icon_pngs)
foreach(size ${KB_APP_ICON_SIZES})
  set(png ${KB_APP_ICON_DIR}/${size}x${size}/apps/${KB_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KB_APP_ICON_DIR}/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png}
            ${KB_PACKAGING_DIR}/kerbside.svg
    DEPENDS ${KB_PACKAGING_DIR}/kerbside.svg
    COMMENT "Rasterising the application icon at ${size} px"
    VERBATIM)
  list(APPEND app_icon_pngs ${png})
endforeach()
add_custom_target(kb_app_icons ALL DEPENDS ${app_icon_pngs})

if(app_icon_pngs)
  install(DIRECTORY ${KB_APP_ICON_DIR}/ DESTINATION share/icons/hicolor)
endif()
install(FILES ${KB_PACKAGING_DIR}/kerbside.svg DESTINATION share/icons/hicolor/scalable/apps
  RENAME ${KB_APP_ID}.svg)
install(FILES ${KB_PACKAGING_DIR}/${KB_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KB_PACKAGING_DIR}/${KB_APP_ID}.metainfo.xml DESTINATION share/metainfo)

if(KB_BUILD_TESTS)
  # The desktop entry and the metainfo pass the freedesktop validators (offline: no network
  # here, so screenshot URLs are checked for form only).
  add_test(NAME packaging.validate
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/validate-desktop-files ${KB_PACKAGING_DIR} ${PROJECT_VERSION})
endif()
