# Control API: GET /v1/state round trips a second through a headless editor's door on a 200-clip
# project, against a bare cpp-httplib handler answering the same bytes in the same process.
if(TARGET app)
  pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  korvane_bench(control_api SOURCES ${CMAKE_CURRENT_LIST_DIR}/control_api.cpp LIBS app PkgConfig::BENCH_HTTPLIB)
endif()
