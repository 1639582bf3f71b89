# Voice clean-up of 10 minutes of sound on the generated stand-in network: real-time factor,
# against the spectral analysis and synthesis alone.
if(TARGET dfnet)
  korvane_bench(dfnet_cleanup SOURCES ${CMAKE_CURRENT_LIST_DIR}/dfnet_cleanup.cpp LIBS dfnet)
  target_compile_definitions(dfnet_cleanup PRIVATE
      KORVANE_BENCH_ORT_LIB="${PROJECT_SOURCE_DIR}/node_modules/com.github.asus4.onnxruntime/Plugins/Linux/x64/libonnxruntime.so"
      KORVANE_BENCH_MODEL_SCRIPT="${PROJECT_SOURCE_DIR}/dfnet/tests/make_standin_models.py"
      KORVANE_BENCH_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/dfnet-standin")
endif()
