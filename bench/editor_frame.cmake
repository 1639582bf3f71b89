# One frame of the editor's busiest ordinary state (a 200-clip timeline, the inspector open), timed
# as building, laying out and painting the element tree, warm against the same frame with the
# frame caches emptied before it.
if(TARGET app)
  korvane_bench(editor_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_frame.cpp LIBS app PkgConfig::GUI_DEPS)
endif()
