# Channel throughput against a plain locked queue, and the pool's row kernel on 1 thread vs all.
if(TARGET base)
  korvane_bench(base_channel SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_channel.cpp LIBS base)
endif()
