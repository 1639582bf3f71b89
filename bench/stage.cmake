# Stage: time from a seek to the new picture on the stage and the picture rate held while playing a
# tall clip with a title, each against the preview engine alone in the same run.
if(TARGET app)
  korvane_bench(stage SOURCES ${CMAKE_CURRENT_LIST_DIR}/stage.cpp LIBS app korvane_test_support)
endif()
