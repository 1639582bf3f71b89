# Adding the largest diagram layout as separate graphics to a 2,000-clip project, against adding one
# text clip through the same edit wrapper.
if(TARGET app)
  korvane_bench(graphics_diagram SOURCES ${CMAKE_CURRENT_LIST_DIR}/graphics_diagram.cpp LIBS app)
endif()
