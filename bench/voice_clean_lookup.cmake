# Looking up cleaned copies with the window's map filled (read lock only), against a plain look at
# whether the copy's file exists.
if(TARGET app)
  korvane_bench(voice_clean_lookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_clean_lookup.cpp LIBS app)
endif()
