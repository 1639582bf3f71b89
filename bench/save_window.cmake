# Ctrl+S on 100,000 and 1,000,000 clips in a view with executors: the UI thread's longest stretch,
# against the 0.1 s goal and the synchronous save.
if(TARGET app)
  korvane_bench(save_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_window.cpp LIBS app)
endif()
