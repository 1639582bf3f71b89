# The audio drawer's frame with a 5,000-item library and a search word, against 50 items.
if(TARGET app)
  korvane_bench(library_drawer SOURCES ${CMAKE_CURRENT_LIST_DIR}/library_drawer.cpp LIBS app)
endif()
