# Benchmarks of this area are added here.
if(TARGET cirvel::explorer)
  cirvel_benchmark(bench_explorers ${CMAKE_CURRENT_SOURCE_DIR}/explorers_bench.cpp
    LIBS cirvel::explorer cirvel::graphics)
endif()
# Cirvel4 and Cirvel5 end to end on a pseudo-terminal, read through the
# tests' emulator, beside the same pictures drawn in process.
if(TARGET Cirvel4 AND TARGET Cirvel5)
  cirvel_benchmark(bench_explorers_pty ${CMAKE_CURRENT_SOURCE_DIR}/explorers_pty_bench.cpp
    LIBS cirvel::explorer cirvel::graphics)
  target_compile_definitions(bench_explorers_pty PRIVATE CIRVEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(bench_explorers_pty Cirvel4 Cirvel5)
endif()
# The PNG encoder's compressor beside zlib's and libdeflate's, on the
# explorers' pictures.
if(TARGET cirvel::explorer AND CIRVEL_PNG)
  pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
  cirvel_benchmark(bench_deflate ${CMAKE_CURRENT_SOURCE_DIR}/deflate_bench.cpp
    LIBS cirvel::explorer cirvel::graphics::encode PkgConfig::ZLIB PkgConfig::LIBDEFLATE)
endif()
