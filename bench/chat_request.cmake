# One assistant request of six steps on a 500-clip project, beside a plain project copy.
if(TARGET app)
  korvane_bench(chat_request SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_request.cpp LIBS app)
endif()
