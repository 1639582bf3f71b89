# Reading the document of a 100,000-clip project, the one bench/open_huge_project.py opens, next to
# simdjson parsing the same text (reference only; the product never uses simdjson).
if(TARGET core)
  find_package(simdjson QUIET)
  if(simdjson_FOUND)
    korvane_bench(huge_project_read SOURCES ${CMAKE_CURRENT_LIST_DIR}/huge_project_read.cpp LIBS core simdjson::simdjson)
  else()
    message(STATUS "simdjson not found: bench huge_project_read skipped")
  endif()
endif()
