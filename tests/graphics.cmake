# The graphics device layer: raster rules, the Graph interface on the memory
# device, the utility routines, detection, and the real devices.
cirvel_test(graphics_test
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_raster_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_interface_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_utility_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_devices_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/graphics_window_test.cpp
  LIBS graphics)
