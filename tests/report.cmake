# Cirvel1 and Cirvel2.
cirvel_test(report_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/report_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report_knuth_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report_program_test.cpp
  LIBS report_programs)
