# The graphics device layer: raster rules, the Graph interface on the memory
# device, the utility routines, detection, and the real devices.
cirvel_test(graphics_test
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_raster_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_interface_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_utility_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_devices_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_window_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_cell_blitter_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_chafa_cells.cpp
  LIBS graphics graphics_devices graphics_png explorers PkgConfig::PNG PkgConfig::SDL2
    PkgConfig::CHAFA)

# The devices inside a terminal, run on a pseudo-terminal.
add_executable(graphics_probe ${CMAKE_CURRENT_SOURCE_DIR}/graphics_probe.cpp)
target_link_libraries(graphics_probe PRIVATE explorers graphics_devices console)
cirvel_test(graphics_terminal_test ${CMAKE_CURRENT_SOURCE_DIR}/graphics_terminal_test.cpp)
add_dependencies(graphics_terminal_test graphics_probe)
target_compile_definitions(graphics_terminal_test PRIVATE GRAPHICS_PROBE="$<TARGET_FILE:graphics_probe>")
