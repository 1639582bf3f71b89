# Titles and captions drawn into frames: a highlighted two-line caption and a full-frame diagram on a
# 1080 x 1920 frame, one thread, against Cairo drawing comparable pictures.
if(TARGET media)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TEXT_DRAW_BENCH REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2)
  korvane_bench(text_draw SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_draw.cpp LIBS media fonts PkgConfig::TEXT_DRAW_BENCH)
endif()
