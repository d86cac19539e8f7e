# The Debian package, built by CPack's DEB generator (./cirvel package, or
# cpack in a build folder): the five programs, their manual pages, the
# copyright file and the Debian changelog, with the run-time dependencies
# read off the programs' shared libraries by dpkg-shlibdeps.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/cirvel)

# A project that embeds Cirvel makes its own packages.
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cirvel)
set(CPACK_PACKAGE_VENDOR "The Cirvel authors")
# The .invalid domain never receives mail: a package to publish names its
# real maintainer.
set(CIRVEL_DEBIAN_MAINTAINER "Cirvel local build <local-build@cirvel.invalid>" CACHE STRING
  "Maintainer of the Debian package and of its changelog entries, as \"Name <address>\"")
if(NOT CIRVEL_DEBIAN_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "CIRVEL_DEBIAN_MAINTAINER is \"${CIRVEL_DEBIAN_MAINTAINER}\"; "
    "Debian's tools ask for a name and an address: \"Name <address>\"")
endif()
set(CPACK_PACKAGE_CONTACT "${CIRVEL_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal programs that study the Josephus permutation")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)

# The architecture the programs are built for, which in a cross build is
# not this machine's: Debian's name for the compiler's multiarch triplet.
find_program(CIRVEL_DPKG_ARCHITECTURE dpkg-architecture)
block(PROPAGATE CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  if(CIRVEL_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(
      COMMAND ${CIRVEL_DPKG_ARCHITECTURE} --host-type ${CMAKE_LIBRARY_ARCHITECTURE} --query DEB_HOST_ARCH
      OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND architecture)
      set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})
    endif()
  endif()
endblock()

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

# The Debian changelog, and the copyright file in Debian's machine-readable
# form: LICENSE's notice, and its text as the Expat licence.
set(CIRVEL_DEBIAN_FILES ${PROJECT_BINARY_DIR}/debian)
block()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in
    ${CIRVEL_DEBIAN_FILES}/changelog.Debian @ONLY)
  file(STRINGS ${CIRVEL_DEBIAN_FILES}/changelog.Debian top LIMIT_COUNT 1)
  set(version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  if(NOT top MATCHES "^cirvel \\(${version}\\) ")
    message(FATAL_ERROR "package/changelog.Debian.in begins with \"${top}\": "
      "the package is ${version}, so its entry comes first")
  endif()

  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.+)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" for the package")
  endif()
  set(CIRVEL_COPYRIGHT "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" text)
  # A paragraph of the file: each line indented by one space, blank lines
  # as " .".
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(CIRVEL_LICENCE_TEXT " ${text}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CIRVEL_DEBIAN_FILES}/copyright @ONLY)
endblock()

# Debian's layout inside the package: those two files in the package's
# documentation, lintian's overrides, the manual pages compressed, and the
# programs stripped of what the compilers note in them.
set(CPACK_CIRVEL_DEBIAN_FILES ${CIRVEL_DEBIAN_FILES})
set(CPACK_CIRVEL_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides)
set(CPACK_CIRVEL_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stage.cmake)

include(CPack)

if(BUILD_TESTING AND CIRVEL_BUILD_TESTING AND NOT CIRVEL_SANITIZE)
  # Builds the package from this build folder, unpacks it, and runs and
  # reads what it holds.
  add_test(NAME debian_package
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_package.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # Built against a system root of unpacked packages, the programs depend on
  # libraries that dpkg has no record of, so no dependencies can be read.
  if(CMAKE_SYSROOT)
    set_tests_properties(debian_package PROPERTIES DISABLED TRUE)
  endif()
endif()
