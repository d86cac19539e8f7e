# Run by CPack once the files are staged and before the package is made.
# For the DEB generator: the licence becomes /usr/share/doc/cirvel/copyright
# and the manual pages are gzipped as Debian policy asks (-9, no name or
# time stamp, so that the package is reproducible).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB licences "${root}/share/doc/*/LICENSE")
foreach(licence IN LISTS licences)
  get_filename_component(folder "${licence}" DIRECTORY)
  file(RENAME "${licence}" "${folder}/copyright")
endforeach()
file(GLOB pages "${root}/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9n "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
