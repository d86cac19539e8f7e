# KeyWaiting on a pseudo-terminal.
cirvel_benchmark(bench_console ${CMAKE_CURRENT_SOURCE_DIR}/console_bench.cpp)
