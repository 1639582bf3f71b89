# Best moments on a two-hour transcript: cutting the words into candidates and scoring them, in words
# a second, next to lower-casing the same text (the first thing the word score does).
if(TARGET core)
  korvane_bench(moments SOURCES ${CMAKE_CURRENT_LIST_DIR}/moments.cpp LIBS core)
endif()
