# The Home list's project summaries over a folder of 500 projects of 200 clips, next to reading the
# same files with project_from_json alone.
if(TARGET core)
  korvane_bench(project_summaries SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_summaries.cpp LIBS core)
endif()
