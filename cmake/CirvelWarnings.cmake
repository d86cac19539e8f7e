# The project's warning flags, chosen per compiler and attached to each of
# its own targets (never to the build as a whole, so a project that embeds
# Cirvel keeps its own flags and imported targets are left alone).

option(CIRVEL_WARNINGS_AS_ERRORS "Stop the build at any warning (./cirvel test turns it on)" OFF)

# cirvel_warnings(target...): the warning flags on these targets.
function(cirvel_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>
      $<$<CXX_COMPILER_ID:MSVC>:/W4>)
    if(CIRVEL_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Werror>
        $<$<CXX_COMPILER_ID:MSVC>:/WX>)
    endif()
  endforeach()
endfunction()
