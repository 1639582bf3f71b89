# The assistant's rule parser and action ranking per request, on 1,000 typed requests, next to
# preparing the same texts (the word split every reader starts with).
if(TARGET core)
  korvane_bench(chat_rules SOURCES ${CMAKE_CURRENT_LIST_DIR}/chat_rules.cpp LIBS core)
endif()
