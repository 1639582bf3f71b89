# Edit with undo on a 20-minute project (300 media clips, 100 captions, 3,000 words): a no-op edit, a
# real edit and an Undo, with the memory that 200 undo entries hold; beside a plain project copy.
if(TARGET app)
  korvane_bench(undo_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_edit.cpp LIBS app)
endif()
