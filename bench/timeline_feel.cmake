# Clip drag and ruler scrub on a 200-clip project in the real editor under Xvfb, read through the QA
# port's perf counters, against the 8 ms frame goal and a 60 Hz frame.
if(TARGET app)
  korvane_bench(timeline_feel SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_feel.cpp LIBS app korvane_test_support korvane_editor_window)
endif()
