# The widget tree and View, the root layout and help overlay, and the
# context menus of the editor framework.
set(KIT_UI_VIEW_SOURCES
  view.cpp
  offscreen_slot.cpp
  still_layer.cpp
  help_overlay.cpp
  chrome.cpp
  menu_builder.cpp
  menu_popup.cpp
  param_menu.cpp)
list(TRANSFORM KIT_UI_VIEW_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(kit_ui PRIVATE ${KIT_UI_VIEW_SOURCES})

