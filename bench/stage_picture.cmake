# The stage picture painted into its box: scaled at every frame (the reference) against a copy
# scaled once; and the window's changed rectangles against copying the whole frame.
if(TARGET gui)
  korvane_bench(stage_picture SOURCES ${CMAKE_CURRENT_LIST_DIR}/stage_picture.cpp LIBS gui)
endif()
