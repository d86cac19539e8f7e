# Fuzz targets, each run as a test for a fixed number of inputs.
cirvel_fuzzer(fuzz_parse_integer ${CMAKE_CURRENT_SOURCE_DIR}/parse_integer_fuzz.cpp RUNS 20000)
cirvel_fuzzer(fuzz_dialogue ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_fuzz.cpp RUNS 20000)
cirvel_fuzzer(fuzz_key_decoder ${CMAKE_CURRENT_SOURCE_DIR}/key_decoder_fuzz.cpp RUNS 20000)
cirvel_fuzzer(fuzz_graphics ${CMAKE_CURRENT_SOURCE_DIR}/graphics_fuzz.cpp RUNS 10000)
target_link_libraries(fuzz_graphics PRIVATE cirvel::graphics)
