# Cirvel4 and Cirvel5.
cirvel_test(explorers_arithmetic_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_arithmetic_test.cpp
  LIBS explorer_arithmetic)
cirvel_test(explorers_picture_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_picture_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/explorers_loop_test.cpp
  LIBS explorers)
