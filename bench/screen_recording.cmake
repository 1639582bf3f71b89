# Screen recording with sound: frames dropped and CPU time of the capture engine against the ffmpeg
# command line recording the same display and sound server (x11grab and pulse).
if(TARGET media)
  korvane_bench(screen_recording SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_recording.cpp LIBS media)
endif()
