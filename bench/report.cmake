# Benchmarks of this area are added here.
cirvel_benchmark(bench_report ${CMAKE_CURRENT_SOURCE_DIR}/report_bench.cpp LIBS report_programs)
