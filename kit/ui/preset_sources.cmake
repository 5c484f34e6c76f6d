# The preset bar and the preset browser, with the browser's list rules.
set(KIT_UI_PRESET_SOURCES
  presets/preset_bar.cpp
  presets/preset_browser.cpp
  presets/browser_list.cpp
  presets/browser_chips.cpp
  presets/star.cpp)
list(TRANSFORM KIT_UI_PRESET_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(kit_ui PRIVATE ${KIT_UI_PRESET_SOURCES})
