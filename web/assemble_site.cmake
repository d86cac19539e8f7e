# cmake -DSITE=... -DPAGE_DIRECTORY=... -DPROGRAM_DIRECTORY=... -DMODULES=... -P assemble_site.cmake
#
# The static site, made anew: the pages, the five programs (loader and
# WebAssembly; Cirvel3, Cirvel4 and Cirvel5 also in their builds for
# workers), and xterm.js with its fit addon and their licences. Every
# address in it is relative, so the folder works from any static host.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE}/xterm)

file(GLOB pages ${PAGE_DIRECTORY}/*)
file(COPY ${pages} DESTINATION ${SITE})

foreach(program Cirvel1 Cirvel2 Cirvel3 Cirvel4 Cirvel5)
  file(COPY ${PROGRAM_DIRECTORY}/${program}.js ${PROGRAM_DIRECTORY}/${program}.wasm DESTINATION ${SITE})
endforeach()
# Cirvel3, Cirvel4 and Cirvel5 on workers, for a cross-origin isolated page,
# and their workers' scripts.
foreach(program Cirvel3 Cirvel4 Cirvel5)
  file(COPY ${PROGRAM_DIRECTORY}/${program}_threads.js ${PROGRAM_DIRECTORY}/${program}_threads.wasm
    ${PROGRAM_DIRECTORY}/${program}_threads.worker.js DESTINATION ${SITE})
endforeach()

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
