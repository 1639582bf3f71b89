# The stage during playback with sound under busy loops, read from the screen of a private X server.
if(TARGET app)
  pkg_check_modules(STAGE_LOAD_XCB REQUIRED IMPORTED_TARGET xcb)
  korvane_bench(stage_under_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/stage_under_load.cpp
                LIBS app korvane_test_support korvane_editor_window PkgConfig::STAGE_LOAD_XCB)
endif()
