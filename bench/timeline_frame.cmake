# One editor frame (element tree, layout, paint, the stage's layer list) on the 2-hour project of
# 3,600 clips and on one of 100,000 clips: a frame should cost what is on screen.
if(TARGET app)
  korvane_bench(timeline_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/timeline_frame.cpp LIBS app PkgConfig::GUI_DEPS)
endif()
