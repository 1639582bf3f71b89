# Screen recording at rest and under busy loops it starts in login sessions of their own, runs
# alternated: frame rate, gaps, worst gap and CPU time of the capture engine against the ffmpeg
# command line on the same display (x11grab, and pulse with a sound server); with --editor, through
# the real editor window at 1, 2 and 4 loops per core.
if(TARGET media AND TARGET korvane_editor_window)
  korvane_bench(screen_recording SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_recording.cpp
                LIBS media korvane_editor_window korvane_test_support)
endif()
