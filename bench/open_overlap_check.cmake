# The check an open makes of a large project for clips over each other, read through the index it
# is drawn with, against the whole pass followed by the index.
if(TARGET core)
  korvane_bench(open_overlap_check SOURCES ${CMAKE_CURRENT_LIST_DIR}/open_overlap_check.cpp LIBS core)
endif()
