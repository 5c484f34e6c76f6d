# The parameter controls and the header.
set(KIT_UI_CONTROL_SOURCES
  controls/control.cpp
  controls/knob.cpp
  controls/key_row.cpp
  controls/toggles.cpp
  controls/field.cpp
  controls/header.cpp
  controls/layout.cpp)
list(TRANSFORM KIT_UI_CONTROL_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(kit_ui PRIVATE ${KIT_UI_CONTROL_SOURCES})
target_link_libraries(kit_ui PUBLIC kit_draw kit_glyph)
