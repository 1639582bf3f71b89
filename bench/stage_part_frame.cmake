# A playback frame of the window's stage: a new picture in a box with round corners and a moved
# playhead, painted as a part frame; the same frames painted whole are the reference.
if(TARGET gui)
  korvane_bench(stage_part_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/stage_part_frame.cpp LIBS gui)
endif()
