# The drawing side of the editor framework.
#
# kit_draw: the theme, the font roles and the drawing helpers. A library of
# its own so that the marks (kit_glyph) can draw with the helpers while the
# controls in kit_ui draw marks, without a cycle between the two.
add_library(kit_draw STATIC
  ${CMAKE_CURRENT_LIST_DIR}/theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fonts_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_helpers.cpp)
target_link_libraries(kit_draw PUBLIC kit_flags vg PRIVATE kit_fonts)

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
