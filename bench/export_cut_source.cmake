# An export's time per frame past the end of a source cut short, against before it, in one export.
if(TARGET media)
  korvane_bench(export_cut_source SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_cut_source.cpp LIBS media korvane_test_support)
endif()
