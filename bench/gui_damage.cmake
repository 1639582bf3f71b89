# A timeline-like window of 200 clips where one small thing changes per frame (a playhead moving),
# painted only where it changed against the same frames painted whole, in the same process.
if(TARGET gui)
  korvane_bench(gui_damage SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_damage.cpp LIBS gui)
endif()
