cirvel_benchmark(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp LIBS cirvel::search)

cirvel_benchmark(bench_search_terminal ${CMAKE_CURRENT_SOURCE_DIR}/search_terminal_bench.cpp
  LIBS cirvel::search)

cirvel_benchmark(bench_search_console ${CMAKE_CURRENT_SOURCE_DIR}/search_console_bench.cpp
  LIBS cirvel::search)
