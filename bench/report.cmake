# Benchmarks of this area are added here.
cirvel_benchmark(bench_report ${CMAKE_CURRENT_SOURCE_DIR}/report_bench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/division_floors_bench.cpp LIBS cirvel::report)
# The one-lane floor stays scalar; each compiler names its straight-line
# vectorizer its own way.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/division_floors_bench.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>;$<$<CXX_COMPILER_ID:Clang,AppleClang>:-fno-slp-vectorize>")
