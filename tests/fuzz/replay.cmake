# Every fuzz target's seed corpus (tests/fuzz/corpus/<name>) replayed as an ordinary CTest test,
# built with the normal compiler: a crash once found stays found. Labelled "fuzz_replay" only, so
# the sanitizer build's label filter does not ask for these programs.
set(_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
function(korvane_fuzz_replay name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${_fuzz_dir}/${name}_fuzz.cpp ${_fuzz_dir}/replay_main.cpp ${ARG_SOURCES})
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${_fuzz_dir}/corpus/${name})
  set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS "fuzz_replay")
endfunction()

if(TARGET core)
  foreach(name IN ITEMS project chapters chat template look pack library_index brand)
    korvane_fuzz_replay(${name} LIBS core)
  endforeach()
  # The .cube parser builds on its own, without the rest of media.
  korvane_fuzz_replay(lut SOURCES ${PROJECT_SOURCE_DIR}/media/kernels/cube_parse.cpp
                      ${PROJECT_SOURCE_DIR}/media/color_tables.cpp ${PROJECT_SOURCE_DIR}/media/export/tint.cpp LIBS core)
  korvane_fuzz_replay(parameter_sets SOURCES ${PROJECT_SOURCE_DIR}/media/parameter_sets.cpp LIBS core)
endif()

# The readers of bytes from other programs, from the same few files as their fuzz targets.
if(TARGET core AND TARGET platform)
  # The data folder's settings files are written through the check that they are unchanged (libcrypto).
  pkg_check_modules(FUZZ_REPLAY_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
  korvane_fuzz_replay(http SOURCES ${PROJECT_SOURCE_DIR}/platform/http_head.cpp LIBS core)
  korvane_fuzz_replay(mcp SOURCES ${PROJECT_SOURCE_DIR}/app/vexel/assistant/mcp_lines.cpp
                      ${PROJECT_SOURCE_DIR}/app/vexel/assistant/mcp_server.cpp
                      ${PROJECT_SOURCE_DIR}/app/vexel/assistant/agent_server.cpp
                      ${PROJECT_SOURCE_DIR}/app/vexel/writer/private_file.cpp
                      ${PROJECT_SOURCE_DIR}/app/shell/data_dir.cpp ${PROJECT_SOURCE_DIR}/app/shell/file_guard.cpp
                      LIBS core platform PkgConfig::FUZZ_REPLAY_CRYPTO)
  korvane_fuzz_replay(captions_worker SOURCES ${PROJECT_SOURCE_DIR}/captions/worker_lines.cpp
                      ${PROJECT_SOURCE_DIR}/captions/words.cpp LIBS core)
  korvane_fuzz_replay(voice_worker SOURCES ${PROJECT_SOURCE_DIR}/speech/worker_lines.cpp LIBS core)
endif()
