# One frame of the main window with the help overlay open and a search word typed, against the same
# frame without the overlay.
if(TARGET app)
  korvane_bench(help_overlay SOURCES ${CMAKE_CURRENT_LIST_DIR}/help_overlay.cpp LIBS app)
endif()
