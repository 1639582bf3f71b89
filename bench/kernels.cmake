# Per-kernel time on a 1080 × 1920 frame next to a memcpy of the same frame.
if(TARGET media)
  korvane_bench(kernels SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernels.cpp LIBS media)
endif()
