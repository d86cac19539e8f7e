# Benchmarks of this area are added here.
if(TARGET explorers)
  cirvel_benchmark(bench_explorers ${CMAKE_CURRENT_SOURCE_DIR}/explorers_bench.cpp
    LIBS explorers graphics_devices)
endif()
