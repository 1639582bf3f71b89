# Export size figure: how long the panel takes to show it and how near it lands, for the size test's
# corpus and a 45.6 s 1080×1920 Short with music and captions, against the real export of the same
# project in the same run.
if(TARGET app)
  korvane_bench(export_size SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_size.cpp LIBS app korvane_test_support)
endif()
