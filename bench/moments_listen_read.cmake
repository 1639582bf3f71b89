# The moments listening's sound: five ticked moments of a 20-minute talk read in one read over the
# stretch they span against one read per piece.
if(TARGET app)
  korvane_bench(moments_listen_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/moments_listen_read.cpp LIBS app korvane_test_support)
endif()
