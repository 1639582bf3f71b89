# Opening a project file of 1,000,000 clips as the window's open does, first with no store copy and
# then with the copy the last save left: the reopen's time and peak memory against the first open's.
if(TARGET app)
  korvane_bench(reopen_project SOURCES ${CMAKE_CURRENT_LIST_DIR}/reopen_project.cpp LIBS app)
endif()
