# The moments listening's sound: the ticked moments of a long talk read as the job reads them (one
# read over the stretch the pieces of one file span) against one read per piece.
if(TARGET app)
  korvane_bench(moments_listen_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/moments_listen_read.cpp LIBS app korvane_test_support)
endif()
