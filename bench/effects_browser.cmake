# Effects browser: the main window's frame with the browser of every effect and of every transition
# open while a card is hovered and its preview plays, against the same frame with the browser closed.
if(TARGET app)
  korvane_bench(effects_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/effects_browser.cpp LIBS app korvane_test_support)
endif()
