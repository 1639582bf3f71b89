# "Even out loudness" measuring 10 clips, against ffmpeg's ebur128 filter on the same files.
if(TARGET media)
  korvane_bench(voice_loudness SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_loudness.cpp LIBS media platform)
endif()
