# scribbon on the tiny test model: prompt tokens per second of a 1,800-token grammar request the
# first time against the same request again (the evaluated prefix reused).
if(TARGET scribbon AND TARGET platform)
  korvane_bench(writer_prefix SOURCES ${CMAKE_CURRENT_LIST_DIR}/writer_prefix.cpp LIBS core platform)
  add_dependencies(writer_prefix scribbon)
  target_compile_definitions(writer_prefix PRIVATE
    SCRIBBON_PATH="$<TARGET_FILE:scribbon>"
    WRITER_MODEL_SCRIPT="${PROJECT_SOURCE_DIR}/writer/tests/make_test_model.py"
    WRITER_GGUF_PY="${KORVANE_LLAMA_DIR}/gguf-py"
    WRITER_TEST_MODEL="${CMAKE_CURRENT_BINARY_DIR}/tiny-chatml.gguf")
endif()
