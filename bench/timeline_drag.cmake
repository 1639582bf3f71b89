# One timeline drag step on a 2-hour project with a full transcript, beside a plain project copy.
if(TARGET app)
  korvane_bench(timeline_drag SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_drag.cpp LIBS app)
endif()
