# Playback of a tall clip in the real editor under Xvfb, read through the QA port's perf counters.
if(TARGET app)
  korvane_bench(playback_perf SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback_perf.cpp LIBS app korvane_test_support korvane_editor_window)
endif()
