# Export cost of many cuts: N cuts of one file against one clip of the same span, processor time,
# wall time and peak memory ratios at 10, 100 and 1,000 cuts.
if(TARGET media)
  korvane_bench(export_cuts SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_cuts.cpp LIBS media korvane_test_support)
endif()
