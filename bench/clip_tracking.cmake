# Steadying and mask following of a 60 s 1080p clip, in seconds of video per second of work, against
# `ffmpeg -f null` decoding the same file in the same run.
if(TARGET app)
  korvane_bench(clip_tracking SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_tracking.cpp LIBS app korvane_test_support)
endif()
