# kit_clipboard: the clipboard's text for pasting into text entries. The
# selection itself is read by the native window layer, so the library is
# built only with the editor's platform layers, once that layer offers the
# clipboard. Included from the editor's sources (and safe to include again
# from elsewhere).
if(NOT TARGET kit_clipboard AND TARGET native_window
   AND EXISTS ${PROJECT_SOURCE_DIR}/platform/window/clipboard.h)
  add_library(kit_clipboard STATIC ${CMAKE_CURRENT_LIST_DIR}/clipboard.cpp)
  target_link_libraries(kit_clipboard PUBLIC kit_flags PRIVATE native_window)
endif()
