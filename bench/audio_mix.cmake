# Mix of 8 tracks: seconds of sound rendered per second of work, against decoding alone.
if(TARGET media)
  korvane_bench(audio_mix SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_mix.cpp LIBS media)
endif()
