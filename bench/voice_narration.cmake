# Narration of a 1,000-word script with the voice worker's test engine, end to end through the
# editor (checks, job thread, WAV under a temporary name, the clip on a Voice track as one undo
# step), against the same chunks spoken by the worker alone.
if(TARGET app AND TARGET speech)
  korvane_bench(voice_narration SOURCES ${CMAKE_CURRENT_LIST_DIR}/voice_narration.cpp LIBS app speech)
endif()
