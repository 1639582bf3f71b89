# The reading of the typed-request corpus's work half with the phrase tables' first-word index, beside the same
# reading trying every phrase of a table in turn.
if(TARGET core)
  korvane_bench(phrase_index SOURCES ${CMAKE_CURRENT_LIST_DIR}/phrase_index.cpp LIBS core)
  target_compile_definitions(phrase_index PRIVATE KORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
