# The stage: spectrum traces, the stage with its display controls, and the
# frequency lines over it.
set(KIT_UI_STAGE_SOURCES
  stage/frequency_axis.cpp
  stage/fft.cpp
  stage/spectrum_trace.cpp
  stage/stage.cpp
  stage/stage_controls.cpp
  stage/frequency_lines.cpp)
list(TRANSFORM KIT_UI_STAGE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(kit_ui PRIVATE ${KIT_UI_STAGE_SOURCES})
