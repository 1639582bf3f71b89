# The clip shift's steps before the placing and the overlap pass's span order on 100,000 clips,
# beside the loops they replaced, with the whole drag step and the whole pass for scale.
korvane_bench(shift_steps SOURCES ${CMAKE_CURRENT_LIST_DIR}/shift_steps.cpp LIBS core)
