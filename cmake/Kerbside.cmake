# Shared helpers for the per-folder CMakeLists.txt files.

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

# Designated initializers with defaulted members are the house way to pass options.
set(KB_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# A precompiled header the compiler cannot use is an error, so the build never silently falls
# back to parsing every header in every file again.
list(APPEND KB_WARNINGS -Winvalid-pch)
if(KB_WERROR)
  list(APPEND KB_WARNINGS -Werror)
endif()

# Adds every folder below ROOT that holds a CMakeLists.txt (sorted, so the order is stable).
function(kb_add_leaf_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(dir ${list_file} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# kb_library(<target> [DEPS libs...]) — a static library of the *.cpp files in this folder.
function(kb_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # Header-only so far: an interface library keeps the dependency graph the same.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${KB_WARNINGS})
  kb_use_precompiled_headers(${target})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# The environment every test and tool run gets: real GL without a display, no sound card.
set(KB_TEST_ENV
  "SDL_VIDEODRIVER=offscreen"
  "SDL_AUDIODRIVER=dummy"
  "ALSOFT_DRIVERS=null"
  "KB_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "KB_ASSETS_DIR=${CMAKE_SOURCE_DIR}/assets")

# kb_test(<target> [DEPS libs...] [SOURCES files...]) — a GoogleTest program of the *.cpp
# files in this folder (or SOURCES), registered with CTest one test per case.
function(kb_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    message(STATUS "kb_test(${target}): no sources yet, skipped")
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE ${KB_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock kb_test_main)
  kb_use_precompiled_headers(${target} TESTS)
  # ctest's ENVIRONMENT property loses all but the first entry of KB_TEST_ENV on its way
  # through gtest_discover_tests; running each test through env(1) sets them all.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env ${KB_TEST_ENV})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# kb_bench(<target> [DEPS libs...]) — a benchmark program of the *.cpp files in this folder.
function(kb_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "kb_bench(${target}): no sources yet, skipped")
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_compile_options(${target} PRIVATE ${KB_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  kb_use_precompiled_headers(${target})
endfunction()

# The build's own targets in `dir` and every folder below it.
function(kb_collect_targets dir result)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kb_collect_targets(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# kb_write_link_graph(<file>) — writes every library of the build for scripts/check-link-deps:
#   library <target> <folder>    source <target> <file>    (paths from the repository root)
#   link <target> <dep>          what it links itself, public or private
#   public <target> <dep>        what it passes on to whoever links it
# A folder with a single library also lends it the headers kb_library did not list.
function(kb_write_link_graph file)
  kb_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(libraries)
  set(folders)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND libraries ${target})
      get_target_property(dir ${target} SOURCE_DIR)
      list(APPEND folders ${dir})
    endif()
  endforeach()
  set(text "")
  foreach(target ${libraries})
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    string(APPEND text "library ${target} ${folder}\n")
    get_target_property(type ${target} TYPE)
    set(sources)
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(sources ${target} SOURCES)
    endif()
    set(elsewhere ${folders})
    list(REMOVE_ITEM elsewhere ${dir})
    list(LENGTH folders all)
    list(LENGTH elsewhere rest)
    math(EXPR inFolder "${all} - ${rest}")
    if(inFolder EQUAL 1)
      file(GLOB headers ${dir}/*.h)
      list(APPEND sources ${headers})
    endif()
    list(REMOVE_DUPLICATES sources)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
      string(APPEND text "source ${target} ${source}\n")
    endforeach()
    set(links)
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(direct)
    foreach(dep ${links} ${interface})
      if(dep AND NOT dep MATCHES "NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        list(APPEND direct ${dep})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES direct)
    foreach(dep ${direct})
      string(APPEND text "link ${target} ${dep}\n")
    endforeach()
    foreach(dep ${interface})
      # Private links of a static library reach its users as link-only: not passed on.
      if(dep AND NOT dep MATCHES "NOTFOUND$" AND NOT dep MATCHES "^\\$<LINK_ONLY:")
        string(APPEND text "public ${target} ${dep}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
