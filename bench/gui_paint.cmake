# A full-window frame of a few hundred boxes through gui, against the same rectangles filled by
# plain Cairo calls.
if(TARGET gui)
  korvane_bench(gui_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_paint.cpp LIBS gui)
endif()
