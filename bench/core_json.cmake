# Project document read and write speed on a generated 10,000-clip project, next to simdjson
# parsing the same text (reference only; the product never uses simdjson).
if(TARGET core)
  find_package(simdjson QUIET)
  if(simdjson_FOUND)
    korvane_bench(core_json SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_json.cpp LIBS core simdjson::simdjson)
  else()
    message(STATUS "simdjson not found: bench core_json skipped")
  endif()
endif()
