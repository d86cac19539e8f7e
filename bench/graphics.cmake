# The graphics device layer: raster cost and presentation on each device.
cirvel_benchmark(bench_graphics ${CMAKE_CURRENT_SOURCE_DIR}/graphics_bench.cpp LIBS cirvel::graphics::core cirvel::graphics)
