# The Debian package, built by CPack's DEB generator (./cirvel package, or
# cpack in a build folder): the five programs, their manual pages and the
# licence, with the run-time dependencies read off the programs' shared
# libraries by dpkg-shlibdeps.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/cirvel)

# A project that embeds Cirvel makes its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cirvel)
set(CPACK_PACKAGE_VENDOR "The Cirvel authors")
set(CIRVEL_PACKAGE_MAINTAINER "The Cirvel authors" CACHE STRING
  "Maintainer field of the Debian package, \"Name <address>\" for a package that is published")
set(CPACK_PACKAGE_CONTACT "${CIRVEL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal programs that study the Josephus permutation")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[n objects stand in a circle; object f is selected first, then after each
selection m - 1 of those left are skipped and the next is selected, until
all are gone. Five interactive programs study the permutation this makes.
Cirvel1 and Cirvel2 report it, its cycles, its fixed elements and the
object selected last, by a linked circle and by Knuth's equation. Cirvel3
searches for permutations with many fixed elements. Cirvel4 and Cirvel5
draw the chain of selections or the orbits, in a desktop window or inside
the terminal (sixel, kitty or iTerm2 images, or coloured characters), and
step through n, m and f with the keyboard.]=])

# Debian's layout inside the package: the licence as the copyright file and
# the manual pages compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)

include(CPack)

if(BUILD_TESTING AND CIRVEL_BUILD_TESTING AND NOT CIRVEL_SANITIZE)
  # Builds the package from this build folder, unpacks it, and runs and
  # reads what it holds.
  add_test(NAME debian_package
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_package.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
