cirvel_benchmark(bench_elimination ${CMAKE_CURRENT_SOURCE_DIR}/elimination_bench.cpp)
