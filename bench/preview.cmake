# Preview engine: time from a request to its frame on the channel, for a seek and for the next frame,
# on a long-GOP source and on an all-key-frame copy of it made by the ffmpeg CLI.
if(TARGET media)
  korvane_bench(preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview.cpp LIBS media korvane_test_support)
endif()
