# The layout check run on a small tree with one fault of each kind: it must
# refuse the tree and name exactly these faults.
#
#   cmake -DCHECK=<layout_check.cmake> -DFIXTURE=<tree> -P layout_check_test.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(expected
  "lib/a/a.h includes lib/b/b.h, but the row of lib/a does not list lib/b"
  "app/main.cpp includes X11/Xlib.h, but the row of app does not list X11"
  "lib/a/CMakeLists.txt links a to b, but the row of lib/a does not list lib/b"
  "the row of lib/b lists X11, which nothing of it uses"
  "lib/a/CMakeLists.txt defines a_extra, which the row of lib/a does not name"
  "the row of lib/b names b_tool, which no CMakeLists.txt of it defines"
  "lib/c/c.cpp lies in no folder of the layout table")

if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX MATCHALL "\n    [^\n]+" found "${errors}")
list(TRANSFORM found STRIP)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  list(JOIN expected "\n  " want)
  message(FATAL_ERROR "the check should name\n  ${want}\nbut said\n${errors}")
endif()
