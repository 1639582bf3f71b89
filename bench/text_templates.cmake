# Text template tiles: a headless frame with a tile for every template against a frame with the empty
# panel, in one process.
if(TARGET app)
  korvane_bench(text_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_templates.cpp LIBS app korvane_test_support)
endif()
