# The posts side of the writer program: the SHA-256 check of a model-sized file against sha256sum,
# and the one-shot reader on a 50 MB answer against reading the same pipe into nothing.
if(TARGET app)
  korvane_bench(posts_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/posts_writer.cpp LIBS app)
endif()
