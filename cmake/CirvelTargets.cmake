# cirvel_compiled_targets_below(directory variable): every compiled target
# defined in directory and the directories added below it, so that the
# flags each of them gets reach a new folder's targets without asking.
function(cirvel_compiled_targets_below directory variable)
  set(compiled "")
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND compiled ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cirvel_compiled_targets_below(${subdirectory} below)
    list(APPEND compiled ${below})
  endforeach()
  set(${variable} ${compiled} PARENT_SCOPE)
endfunction()
