# Narration: a 30,000-character script to phoneme chunks (dictionary loading included), British
# against American, and synthesis through the fake voice worker in seconds of sound per second.
if(TARGET speech)
  korvane_bench(speech_narration SOURCES ${CMAKE_CURRENT_LIST_DIR}/speech_narration.cpp LIBS speech)
endif()
