# Run by CPack once the files are staged and before the package is made.
# For the DEB generator, Debian's layout: the licence gives way to the
# machine-readable copyright file beside the Debian changelog, lintian is
# told what does not apply to a package built here, the changelog and the
# manual pages are gzipped as Debian policy asks (-9, no name or time stamp,
# so that the package is reproducible), and the programs lose the sections
# that only note the compilers (.comment, .note), as Debian's own packages
# do.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(gzip_into file compressed)
  execute_process(COMMAND gzip -9n -c "${file}" OUTPUT_FILE "${compressed}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

set(documentation "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(REMOVE "${documentation}/LICENSE")
file(COPY "${CPACK_CIRVEL_DEBIAN_FILES}/copyright" DESTINATION "${documentation}")
gzip_into("${CPACK_CIRVEL_DEBIAN_FILES}/changelog.Debian" "${documentation}/changelog.Debian.gz")
file(COPY "${CPACK_CIRVEL_LINTIAN_OVERRIDES}" DESTINATION "${root}/share/lintian/overrides")
file(RENAME "${root}/share/lintian/overrides/lintian-overrides"
  "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}")

file(GLOB pages "${root}/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  gzip_into("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()

if(NOT CPACK_CIRVEL_STRIP)
  message(FATAL_ERROR "no strip program was found for the package's programs")
endif()
file(GLOB programs "${root}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_CIRVEL_STRIP}" --remove-section=.comment --remove-section=.note
    "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_CIRVEL_STRIP} ${program} failed")
  endif()
endforeach()
