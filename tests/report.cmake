# Cirvel1 and Cirvel2.
cirvel_test(report_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/report_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report_knuth_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report_program_test.cpp
  LIBS report_programs)

# The programs themselves, fed from files and on a pseudo-terminal.
cirvel_test(report_program_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/report_piped_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/report_pty_test.cpp)
add_dependencies(report_program_tests Cirvel1 Cirvel2)
