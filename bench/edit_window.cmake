# The window's edits (every command of its key table, the drags, the speed) on a magnetic project of
# 100,000 and 1,000,000 clips in a view with executors: the UI thread's longest stretch, against the
# 0.25 s goal.
if(TARGET app)
  korvane_bench(edit_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/edit_window.cpp LIBS app)
endif()
