# Decode rate of the video reader against `ffmpeg -f null`, and seek latency.
if(TARGET media)
  korvane_bench(media_decode SOURCES ${CMAKE_CURRENT_LIST_DIR}/media_decode.cpp LIBS media korvane_test_support)
endif()
