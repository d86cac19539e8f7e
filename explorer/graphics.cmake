# The graphics device layer (library graphics): the framebuffer and its
# raster rules, the font, the devices, and the utility routines.
add_library(graphics STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/graph.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/raster.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/font8x8.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/devices.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/devices_memory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/devices_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/devices_terminal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_utility.cpp)
target_include_directories(graphics PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(graphics PUBLIC common PkgConfig::SDL2 PkgConfig::CHAFA PkgConfig::PNG)
