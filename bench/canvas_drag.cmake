# Canvas drag steps (pointer move, project change, overlay rebuild) on a 40-clip project, against the
# 60 Hz frame budget.
if(TARGET app)
  korvane_bench(canvas_drag SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_drag.cpp LIBS app)
endif()
