# `cpack -G DEB` (run in the build folder) makes a Debian package of the installed tree of
# cmake/Install.cmake. dpkg-shlibdeps works out the libraries' packages from the binary; the
# ones the game opens at run time without linking them are listed by hand.

set(CPACK_PACKAGE_NAME kerbside)
set(CPACK_PACKAGE_VENDOR "The Kerbside developers")
set(CPACK_PACKAGE_CONTACT "The Kerbside developers <developers@kerbside.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D driving and parking game")
set(CPACK_PACKAGE_DESCRIPTION
  "Drive a physically simulated car with pedals, a P/R/D gear selector, indicators and a rear\n\
mirror into tight parking places without touching anything: a parking career on three maps,\n\
a free-drive map with timed challenges and a guided tutorial. Coins buy cars for the garage.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kerbside)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kerbside.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libepoxy opens GL (GLX), EGL and GLES (--gles) itself; the UI's fonts are read from the system.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgles2, fonts-dejavu-core")
# Mesa's drivers: any other GL driver works too, so only recommended.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

include(CPack)

if(KB_BUILD_TESTS)
  # Builds the package, unpacks it into a scratch root and plays the unpacked game headless.
  add_test(NAME packaging.debian_package
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/test-debian-package ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.debian_package PROPERTIES TIMEOUT 300)
endif()
