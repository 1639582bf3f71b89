# The transcript drawer's frame (build, layout, paint) with 10,000 words, against the empty drawer.
if(TARGET app)
  korvane_bench(transcript_drawer SOURCES ${CMAKE_CURRENT_LIST_DIR}/transcript_drawer.cpp LIBS app)
endif()
