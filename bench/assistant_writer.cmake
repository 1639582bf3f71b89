# The assistant on the writer program with the tiny test model: the first answer of a cold start
# (process start, model load, answer) against an answer of the warm serve-mode client.
if(TARGET scribbon AND TARGET app)
  korvane_bench(assistant_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/assistant_writer.cpp LIBS app)
  add_dependencies(assistant_writer scribbon)
  target_compile_definitions(assistant_writer PRIVATE
    SCRIBBON_PATH="$<TARGET_FILE:scribbon>"
    WRITER_MODEL_SCRIPT="${PROJECT_SOURCE_DIR}/writer/tests/make_test_model.py"
    WRITER_GGUF_PY="${KORVANE_LLAMA_DIR}/gguf-py"
    WRITER_TEST_MODEL="${CMAKE_CURRENT_BINARY_DIR}/tiny-chatml.gguf")
endif()
