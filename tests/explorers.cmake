# Cirvel4 and Cirvel5.
cirvel_test(explorers_arithmetic_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_arithmetic_test.cpp
  LIBS explorer_arithmetic)
cirvel_test(explorers_picture_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_picture_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_loop_test.cpp
  LIBS explorers)
cirvel_test(explorers_pty_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_pty_test.cpp)
add_dependencies(explorers_pty_tests Cirvel4 Cirvel5)
