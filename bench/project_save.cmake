# Saving a 20-minute project through the project store, next to a plain write of the same bytes.
if(TARGET app)
  korvane_bench(project_save SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_save.cpp LIBS app)
endif()
