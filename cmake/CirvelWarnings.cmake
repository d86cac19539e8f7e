# The project's warning flags, chosen per compiler and attached to each of
# its own targets (never to the build as a whole, so a project that embeds
# Cirvel keeps its own flags and imported targets are left alone).

# cirvel_warnings(target...): the warning flags on these targets.
function(cirvel_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>
      $<$<CXX_COMPILER_ID:MSVC>:/W4>)
  endforeach()
endfunction()

# cirvel_warnings_below(directory): the warning flags on every compiled
# target defined in directory and the directories added below it, so that a
# new folder's targets get them without asking.
function(cirvel_warnings_below directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      cirvel_warnings(${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cirvel_warnings_below(${subdirectory})
  endforeach()
endfunction()
