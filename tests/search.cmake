cirvel_test(search_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/search_record_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/search_sweep_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/search_engine_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/search_program_test.cpp
  LIBS search_engine)
cirvel_test(search_allocation_test ${CMAKE_CURRENT_SOURCE_DIR}/search_allocation_test.cpp
  LIBS search_engine)
cirvel_test(search_parallel_tests ${CMAKE_CURRENT_SOURCE_DIR}/search_parallel_test.cpp
  LIBS search_engine)
