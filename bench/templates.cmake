# The template list per call (all_templates, template_by_key) against one copy of the built-in list,
# and painting the six sample pictures against one copy of their pixel buffer.
if(TARGET app)
  korvane_bench(templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates.cpp LIBS app)
endif()
