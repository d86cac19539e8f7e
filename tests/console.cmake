# The key decoder, and the terminal console run on a pseudo-terminal.
add_executable(console_probe ${CMAKE_CURRENT_SOURCE_DIR}/console_probe.cpp)
target_link_libraries(console_probe PRIVATE console)

cirvel_test(console_key_decoder_test ${CMAKE_CURRENT_SOURCE_DIR}/console_key_decoder_test.cpp)

cirvel_test(console_terminal_test ${CMAKE_CURRENT_SOURCE_DIR}/console_terminal_test.cpp)
add_dependencies(console_terminal_test console_probe)
target_compile_definitions(console_terminal_test PRIVATE CONSOLE_PROBE="$<TARGET_FILE:console_probe>")

# Cirvel3 as its users see it.
if(TARGET Cirvel3)
  cirvel_test(console_e2e_cirvel3_test ${CMAKE_CURRENT_SOURCE_DIR}/console_e2e_cirvel3_test.cpp)
  add_dependencies(console_e2e_cirvel3_test Cirvel3)
  target_compile_definitions(console_e2e_cirvel3_test PRIVATE CIRVEL3="$<TARGET_FILE:Cirvel3>")
endif()
