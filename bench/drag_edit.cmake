# Delete and Undo pressed mid-drag on 100,000 clips: the UI thread's time, beside the same key ending
# the drag on the UI thread.
if(TARGET app)
  korvane_bench(drag_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/drag_edit.cpp LIBS app)
endif()
