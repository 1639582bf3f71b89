# Speech to text on the generated stand-in whisper model: seconds of sound per second of work with one
# part at a time against the plan's parts at once; and the sound splitter over 3 hours of sound
# against one plain pass of sums of squares.
if(TARGET captions)
  korvane_bench(captions_speed SOURCES ${CMAKE_CURRENT_LIST_DIR}/captions_speed.cpp LIBS captions platform)
  target_compile_definitions(captions_speed PRIVATE
      KORVANE_BENCH_MODEL_SCRIPT="${PROJECT_SOURCE_DIR}/captions/tests/make_standin_whisper.py"
      KORVANE_BENCH_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/captions-standin")
endif()
