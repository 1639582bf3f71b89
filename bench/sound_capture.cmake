# Sound capture: WAV writing speed against plain writes of the same bytes, and the microphone
# callback's time per 10 ms block against a bare channel send.
if(TARGET media)
  korvane_bench(sound_capture SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_capture.cpp LIBS media)
endif()
