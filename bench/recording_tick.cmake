# The recording bar's tick with a 1280×720 camera frame, against a tick that brings no frame.
if(TARGET app)
  korvane_bench(recording_tick SOURCES ${CMAKE_CURRENT_LIST_DIR}/recording_tick.cpp LIBS app)
endif()
