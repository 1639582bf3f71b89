# The sound device's callback draining the sample queue: its drain against one that takes a sample at a time.
if(TARGET media)
  korvane_bench(sound_callback SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_callback.cpp LIBS media)
endif()
