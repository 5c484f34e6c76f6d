# Compiler settings shared by every target of the project.
#
# The signal path must compute the same bits on every build, so contraction
# into fused multiply-adds and any fast-math shortcut are off everywhere.

add_library(kit_flags INTERFACE)
target_compile_features(kit_flags INTERFACE cxx_std_20)
# Sources include each other by their path from the project root.
target_include_directories(kit_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(kit_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  -ffp-contract=off -fno-fast-math)

option(KIT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KIT_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

option(KIT_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

# Adds each listed folder that already has a CMakeLists.txt, so that areas of
# the tree can grow one at a time.
function(kit_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kit_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest program, registered with CTest case by case.
function(kit_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE kit_flags GTest::gtest GTest::gtest_main ${T_LIBS})
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()
