# Tools panel: building the panel's element for each tool against building the empty panel, in one
# process.
if(TARGET app)
  korvane_bench(tools_panel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tools_panel.cpp LIBS app korvane_test_support)
endif()
