# Applying listening messages (20 heard words each) to a 60-minute project, per message, against one
# copy of the project.
if(TARGET app)
  korvane_bench(listen_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/listen_messages.cpp LIBS app)
endif()
