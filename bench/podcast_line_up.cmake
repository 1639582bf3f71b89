# Lining up two 30-minute camera files by their sound: seconds taken against the podcast window's
# promise of about a second for each minute of video, and against reading both files' sound once.
if(TARGET app)
  korvane_bench(podcast_line_up SOURCES ${CMAKE_CURRENT_LIST_DIR}/podcast_line_up.cpp LIBS app)
endif()
