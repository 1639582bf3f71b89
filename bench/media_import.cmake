# Files imported per second of wall time against `ffprobe` on the same files, and the longest UI turn.
if(TARGET app)
  korvane_bench(media_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_import.cpp LIBS app korvane_test_support)
endif()
