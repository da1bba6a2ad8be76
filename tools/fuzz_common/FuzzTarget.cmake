# kb_fuzz_target(<name> SEEDS <folder> MAX_LEN <bytes> SOURCES files... [LIBS targets...] [LINK flags...]
#                [LINK_TARGETS libraries of this build...])
# One libFuzzer target (with ASan and UBSan) of one reader, built with the rest of the build and
# registered for tests/fuzz, which gives each a short bounded run (tools/fuzz_common/run-target);
# tools/fuzz_common/run-long runs the same tests for long sessions.
#   Normal build: clang-14 builds <build>/<name>/<name> through tools/fuzz_common/build-target,
#   again whenever a source or a header of their folders changes (LINK: the libraries as
#   linker flags). LINK_TARGETS are static libraries of this build linked as they are, without
#   the fuzzer's instrumentation, for a reader whose checks reach far into the engine (the
#   instrumented SOURCES take precedence over their copies in the libraries). Without clang-14 and its libFuzzer runtime the target is left out and its
#   test reports itself skipped.
#   -DKB_BUILD_FUZZ=ON with clang as the compiler (CC=clang-14 CXX=clang++-14): an ordinary
#   target of this build (LIBS: the libraries as CMake targets).
# Each target's CMakeLists.txt includes this file first.
include_guard(GLOBAL)
if(NOT KB_BUILD_FUZZ)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/build-target --check
    RESULT_VARIABLE fuzz_check OUTPUT_VARIABLE fuzz_check_message OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(fuzz_check EQUAL 0)
    set(KB_FUZZ_CLANG_READY ON CACHE INTERNAL "clang-14 can build libFuzzer targets")
  else()
    set(KB_FUZZ_CLANG_READY OFF CACHE INTERNAL "clang-14 can build libFuzzer targets")
    message(STATUS "fuzz targets not built: ${fuzz_check_message}")
  endif()
endif()

function(kb_fuzz_target name)
  cmake_parse_arguments(ARG "" "SEEDS;MAX_LEN" "SOURCES;LIBS;LINK;LINK_TARGETS" ${ARGN})
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  set(build_target ${CMAKE_SOURCE_DIR}/tools/fuzz_common/build-target)
  set(out ${CMAKE_BINARY_DIR}/${name})
  set(binary ${out}/${name})
  if(KB_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(WARNING "${name} needs clang (configure with CXX=clang++-14); skipped")
      return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${ARG_LINK_TARGETS})
  elseif(KB_FUZZ_CLANG_READY)
    # The binary depends on its sources and on the headers of their folders and of the engine.
    set(headers)
    foreach(source ${ARG_SOURCES})
      get_filename_component(folder ${source} DIRECTORY)
      file(GLOB folder_headers CONFIGURE_DEPENDS ${folder}/*.h)
      list(APPEND headers ${folder_headers})
    endforeach()
    file(GLOB_RECURSE engine_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/core/*.h)
    list(APPEND headers ${engine_headers})
    list(REMOVE_DUPLICATES headers)
    set(link_group)
    if(ARG_LINK_TARGETS)
      list(TRANSFORM ARG_LINK_TARGETS REPLACE "(.+)" "$<TARGET_FILE:\\1>" OUTPUT_VARIABLE link_files)
      set(link_group -Wl,--start-group ${link_files} -Wl,--end-group)
    endif()
    add_custom_command(OUTPUT ${binary}
      COMMAND ${build_target} ${binary} ${ARG_SOURCES} -- ${link_group} ${ARG_LINK}
      DEPENDS ${build_target} ${ARG_SOURCES} ${headers} ${ARG_LINK_TARGETS}
      COMMENT "Building the fuzz target ${name} with clang-14"
      VERBATIM)
    add_custom_target(kb_${name} ALL DEPENDS ${binary})
  endif()
  set_property(GLOBAL APPEND PROPERTY KB_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY KB_FUZZ_${name}_BINARY ${binary})
  set_property(GLOBAL PROPERTY KB_FUZZ_${name}_SEEDS ${CMAKE_SOURCE_DIR}/${ARG_SEEDS})
  set_property(GLOBAL PROPERTY KB_FUZZ_${name}_MAX_LEN ${ARG_MAX_LEN})
endfunction()
