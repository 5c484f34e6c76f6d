# Compiler settings shared by every target of the project.
#
# The signal path must compute the same bits on every build, so contraction
# into fused multiply-adds and any fast-math shortcut are off everywhere.

add_library(kit_flags INTERFACE)
target_compile_features(kit_flags INTERFACE cxx_std_20)
# Sources include each other by their path from the project root.
target_include_directories(kit_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(kit_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> -Werror
  -ffp-contract=off -fno-fast-math)
# GCC 12 reports overlapping copies inside std::string that cannot happen when
# it inlines deeply (-O3); the warning is wrong there and nowhere else useful.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kit_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)
endif()

option(KIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # With the instrumentation, GCC's flow analysis sees uninitialised reads
  # inside std::function and std::regex that cannot happen.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

option(KIT_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

# kit_add_test(NAME name SOURCES ... LIBS ... [LABELS label])
# One GoogleTest program, registered with CTest case by case.
# The test programs' own files are most of the build: they share one
# precompiled header of the test framework and the standard library, and
# are compiled with -O1 where the rest is -O2 (the code under test lives in
# the libraries, built as it ships). A debug build's tests are not optimised
# at all, whatever the libraries are: the sanitizer build optimises the
# code under test a little and the tests not, which keeps it quick to build
# and run.
function(kit_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1> $<$<CONFIG:Debug>:-O0>)
  # At -O1 GCC 12 sees out-of-bounds copies inside std::string that cannot
  # happen, as it sees overlapping ones at -O2 (see above).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds>
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overflow> $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overread>)
  endif()
endfunction()

function(kit_add_test_header)
  if(TARGET kit_test_header)
    return()
  endif()
  # A program like the tests (position-independent as a program is), which
  # only carries the header; it is never run.
  file(WRITE ${PROJECT_BINARY_DIR}/kit_test_header.cpp "int main() { return 0; }\n")
  add_executable(kit_test_header ${PROJECT_BINARY_DIR}/kit_test_header.cpp)
  target_link_libraries(kit_test_header PRIVATE kit_flags GTest::gtest)
  kit_test_compile_options(kit_test_header)
  target_precompile_headers(kit_test_header PRIVATE
    <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map>
    <memory> <optional> <string> <string_view> <vector>)
endfunction()

function(kit_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  kit_add_test_header()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE kit_flags GTest::gtest GTest::gtest_main ${T_LIBS})
  kit_test_compile_options(${T_NAME})
  target_precompile_headers(${T_NAME} REUSE_FROM kit_test_header)
  # The discovered tests' properties pass through a generated script that
  # splits a list into separate properties, so a program carries one label:
  # "gl" for every program that makes a GL context.
  list(LENGTH T_LABELS labelCount)
  if(labelCount GREATER 1)
    message(FATAL_ERROR "kit_add_test(${T_NAME}): give one label, not ${T_LABELS}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()

# kit_add_built_paths(target DEFINE built-target [DEFINE built-target ...])
# For tests that run a built tool or load a built module: each DEFINE names
# the built target's file as a string literal in target's sources, and the
# built target is made before target.
function(kit_add_built_paths target)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "kit_add_built_paths(${target}): give pairs of DEFINE and target")
  endif()
  while(pairs)
    list(POP_FRONT pairs define built)
    target_compile_definitions(${target} PRIVATE ${define}="$<TARGET_FILE:${built}>")
    add_dependencies(${target} ${built})
  endwhile()
endfunction()

# kit_add_test_module(NAME name SOURCES ... [DEFINITIONS ...])
# A plug-in module written straight on the CLAP declarations, without the
# framework, for the host-side tests: name.clap, with the definitions that
# make it one of its variants.
function(kit_add_test_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEFINITIONS" ${ARGN})
  add_library(${M_NAME} MODULE ${M_SOURCES})
  target_link_libraries(${M_NAME} PRIVATE kit_flags clapabi)
  set_target_properties(${M_NAME} PROPERTIES PREFIX "" SUFFIX ".clap")
  if(M_DEFINITIONS)
    target_compile_definitions(${M_NAME} PRIVATE ${M_DEFINITIONS})
  endif()
endfunction()
