# Precompiled headers shared by every library, program and test of the build.
#
# Most of a file's compile time here went into parsing the same big library headers (the
# standard library, glm, the JSON library, the test framework) again for each of some 460
# files. Two precompiled headers are built once and reused by every target: one for the game,
# tools and benchmarks, one that adds the test framework for the tests. Only outside libraries'
# headers go in, so a change to one of our own headers rebuilds no more than it did.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (e.g. to check that a file includes
# what it uses).
include_guard(GLOBAL)

set(KB_PRECOMPILED_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <optional> <set> <span>
  <sstream> <string> <string_view> <unordered_map> <utility> <vector>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/type_ptr.hpp>
  <nlohmann/json.hpp>)

# The target that builds one of the shared headers: an object library of one empty file, compiled
# with the flags every user of the header is compiled with.
function(kb_make_precompiled_header_target target)
  set(source ${CMAKE_BINARY_DIR}/precompiled/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the precompiled header ${target}.\n")
  add_library(${target} OBJECT ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${ARGN})
  target_compile_options(${target} PRIVATE ${KB_WARNINGS})
endfunction()

# Test code (the test programs, their harness and the tools built on it) is optimised less than
# the game: with the headers precompiled, optimising the test bodies' expanded assertions is most
# of their compile time, and the game code they drive comes from the libraries, built at -O2.
set(KB_TEST_CODE_OPTIONS $<$<CONFIG:Release>:-O1>)

# kb_use_precompiled_headers(<target> [TESTS]) — compiles <target> with the shared precompiled
# header (TESTS: the one with the test framework, and the test code's optimisation, which a
# precompiled header has to share with every file that uses it).
function(kb_use_precompiled_headers target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(ARG_TESTS)
    target_compile_options(${target} PRIVATE ${KB_TEST_CODE_OPTIONS})
  endif()
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  if(ARG_TESTS)
    set(shared kb_precompiled_tests)
    if(NOT TARGET ${shared})
      kb_make_precompiled_header_target(${shared} ${CMAKE_SOURCE_DIR}/tests)
      target_compile_options(${shared} PRIVATE ${KB_TEST_CODE_OPTIONS})
      target_link_libraries(${shared} PRIVATE glm::glm nlohmann_json::nlohmann_json GTest::gtest)
      target_precompile_headers(${shared} PRIVATE ${KB_PRECOMPILED_HEADERS} <gtest/gtest.h>)
    endif()
  else()
    set(shared kb_precompiled)
    if(NOT TARGET ${shared})
      kb_make_precompiled_header_target(${shared})
      target_link_libraries(${shared} PRIVATE glm::glm nlohmann_json::nlohmann_json)
      target_precompile_headers(${shared} PRIVATE ${KB_PRECOMPILED_HEADERS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
  # The header's include paths come with the shared target's flags only: the users need them too.
  target_link_libraries(${target} PRIVATE glm::glm nlohmann_json::nlohmann_json)
endfunction()
