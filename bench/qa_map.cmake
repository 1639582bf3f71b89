# The QA port's "map" answer on the editor with every panel open, against the 60 Hz frame budget.
if(TARGET app)
  korvane_bench(qa_map SOURCES ${CMAKE_CURRENT_LIST_DIR}/qa_map.cpp LIBS app)
endif()
