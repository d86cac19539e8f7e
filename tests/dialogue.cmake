cirvel_test(dialogue_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/parse_integer_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/line_editor_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/text_block_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/elimination_test.cpp)
