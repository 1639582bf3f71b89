# Helpers that keep every folder's build alike.

# X11's headers define plain words (Window, Font, Display, None, Success, Bool) as types and macros: a
# source that includes them, directly or through SDL_syswm.h, is never merged with others in a unity build.
function(korvane_keep_x11_apart)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.cpp$" AND EXISTS ${source})
      file(STRINGS ${source} x11_includes REGEX "#include [<\"](X11/|SDL_syswm\\.h)")
      if(x11_includes)
        set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# korvane_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One library per folder, includes rooted at the repo root.
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  korvane_keep_x11_apart(${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} fmt::fmt PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# korvane_tests(<folder> SOURCES ... [LIBS ...] [LABELS ...])
# One test executable per folder: <folder>_tests, each GoogleTest case a CTest test. The end-to-end
# tests, which start the real editor window (test suites named ...E2E), also carry the label "e2e":
# scripts/test runs them apart, with one retry.
function(korvane_tests folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(exe ${folder}_tests)
  add_executable(${exe} ${ARG_SOURCES})
  korvane_keep_x11_apart(${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${folder} ${ARG_LIBS} korvane_test_support
                        GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "-*E2E.*"
    PROPERTIES LABELS "${folder};${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "*E2E.*"
    # One label only: the discovery script writes a label list unquoted, so "app;e2e" would reach
    # CTest as the label "app" followed by a property named "e2e".
    PROPERTIES LABELS e2e
    DISCOVERY_TIMEOUT 60)
endfunction()
