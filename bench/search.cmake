cirvel_benchmark(bench_search ${CMAKE_CURRENT_SOURCE_DIR}/search_bench.cpp LIBS search_engine)
