# cmake -DSITE=... -DPAGE_DIRECTORY=... -DPROGRAM_DIRECTORY=... -DMODULES=... -P assemble_site.cmake
#
# The static site, made anew: the pages, the five programs (loader and
# WebAssembly; Cirvel3 also in its build for workers), and xterm.js with its fit addon and their licences. Every
# address in it is relative, so the folder works from any static host.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/xterm)

file(GLOB pages ${PAGE_DIRECTORY}/*)
file(COPY ${pages} DESTINATION ${SITE})

foreach(program Cirvel1 Cirvel2 Cirvel3 Cirvel4 Cirvel5)
  file(COPY ${PROGRAM_DIRECTORY}/${program}.js ${PROGRAM_DIRECTORY}/${program}.wasm DESTINATION ${SITE})
endforeach()
# Cirvel3 on workers, for a cross-origin isolated page, and its workers' script.
file(COPY ${PROGRAM_DIRECTORY}/Cirvel3_threads.js ${PROGRAM_DIRECTORY}/Cirvel3_threads.wasm
  ${PROGRAM_DIRECTORY}/Cirvel3_threads.worker.js DESTINATION ${SITE})

# The packages' source maps are for their own developers: the references to
# them go, so that no tool asks the host for files it does not have.
function(copy_module source destination)
  file(READ ${source} text)
  string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" text "${text}")
  file(WRITE ${destination} "${text}")
endfunction()
copy_module(${MODULES}/@xterm/xterm/lib/xterm.mjs ${SITE}/xterm/xterm.mjs)
copy_module(${MODULES}/@xterm/addon-fit/lib/addon-fit.mjs ${SITE}/xterm/addon-fit.mjs)
file(COPY ${MODULES}/@xterm/xterm/css/xterm.css DESTINATION ${SITE}/xterm)
file(COPY_FILE ${MODULES}/@xterm/xterm/LICENSE ${SITE}/xterm/LICENSE.xterm)
file(COPY_FILE ${MODULES}/@xterm/addon-fit/LICENSE ${SITE}/xterm/LICENSE.addon-fit)
