# Cirvel4 and Cirvel5.
# The mapping and the key walk are plain arithmetic, kept apart from the
# graphics so that tests and benchmarks use them directly.
add_library(explorer_arithmetic STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/screen_mapping.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/explorer_keys.cpp)
target_include_directories(explorer_arithmetic PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(explorer_arithmetic PUBLIC console)

if(TARGET graphics)
  add_library(explorers STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/graphics_utility.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/setup_graphics.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/pictures.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/explore.cpp)
  target_include_directories(explorers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(explorers PUBLIC explorer_arithmetic graphics console)

  # The two programs on the terminal console and the real devices.
  add_library(explorer_main STATIC ${CMAKE_CURRENT_SOURCE_DIR}/explorer_main.cpp)
  target_link_libraries(explorer_main PUBLIC explorers graphics_devices)
  cirvel_program(Cirvel4 ${CMAKE_CURRENT_SOURCE_DIR}/cirvel4_main.cpp LIBS explorer_main)
  cirvel_program(Cirvel5 ${CMAKE_CURRENT_SOURCE_DIR}/cirvel5_main.cpp LIBS explorer_main)
endif()

if(TARGET graphics)
  # ./cirvel snapshots: the README's pictures, drawn on the memory device.
  cirvel_program(cirvel_snapshots ${CMAKE_CURRENT_SOURCE_DIR}/snapshots_main.cpp
    LIBS explorers graphics_png test_support)
endif()
