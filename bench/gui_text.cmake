# A window of a few hundred lines of interface text through gui's text system, against the same
# strings shaped by HarfBuzz and drawn by plain Cairo calls.
if(TARGET gui)
  korvane_bench(gui_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_text.cpp LIBS gui)
endif()
