# The editor window and its frame loop: the one place where the native
# window, its GL context and the View meet.
set(KIT_UI_WINDOW_SOURCES
  window.cpp
  window_keys.cpp
  clipboard.cpp
  click_rules.cpp
  frame_pacer.cpp)
list(TRANSFORM KIT_UI_WINDOW_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(kit_ui PRIVATE ${KIT_UI_WINDOW_SOURCES})
# Screenshot mode hooks into the frame loop.
target_link_libraries(kit_ui PUBLIC kit_shot)
