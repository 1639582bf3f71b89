# Export panel: time from the Export click to the first progress message for a 60 s project, against
# the same export started directly through the export job (the test driver's road).
if(TARGET app)
  korvane_bench(export_panel SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_panel.cpp LIBS app korvane_test_support)
endif()
