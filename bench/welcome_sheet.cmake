# One frame of the main window (Home) with the welcome sheet open, against the same frame without it.
if(TARGET app)
  korvane_bench(welcome_sheet SOURCES ${CMAKE_CURRENT_LIST_DIR}/welcome_sheet.cpp LIBS app)
endif()
