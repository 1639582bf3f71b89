# Support report: the problem report's details from a 10 MB app.log and a 1 MB crash.log, against
# reading the same two files whole once.
if(TARGET app)
  korvane_bench(support_report SOURCES ${CMAKE_CURRENT_LIST_DIR}/support_report.cpp LIBS app)
endif()
