# The per-edit passes over spoken words (placing the words, moving word-bound bleeps, the caption refresh
# check) on a 60-minute project, against copying the project once.
if(TARGET core)
  korvane_bench(transcript_passes SOURCES ${CMAKE_CURRENT_LIST_DIR}/transcript_passes.cpp LIBS core)
endif()
