# Debian's hardening, as dpkg-buildflags gives it to a package: fortified
# C library calls, a stack protector, position-independent executables, and
# relocations read-only once the program has started (relro with bind-now).
# Attached to each of the project's own targets, like the warnings, and only
# in the optimized configurations: _FORTIFY_SOURCE needs the optimizer.

# cirvel_hardening(target...): the hardening flags on these targets.
function(cirvel_hardening)
  # The sanitizers make these checks themselves, and better.
  if(CIRVEL_SANITIZE OR CIRVEL_TSAN)
    return()
  endif()
  # WebAssembly keeps its return addresses and code out of the memory a
  # program can write, so there is nothing for these to guard, and
  # emscripten's C library has neither a stack protector nor fortified calls.
  if(EMSCRIPTEN)
    return()
  endif()
  set(hardened "$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>")
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    # Undefined first: a compiler that fortifies by default (Ubuntu's)
    # would warn of the macro defined twice.
    target_compile_options(${target} PRIVATE
      "$<${hardened}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
    if(NOT type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      target_compile_options(${target} PRIVATE "$<${hardened}:-fPIE>")
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE "$<${hardened}:-pie;-Wl,-z,relro;-Wl,-z,now>")
    endif()
  endforeach()
endfunction()
