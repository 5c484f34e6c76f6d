// Where Vexa's editor puts its widgets below the framework's header: the
// "Spectrum" section over most of the editor, and along the bottom three
// band sections and the "Output" section. Every rectangle follows from the
// editor's logical size, so the layout stretches with the window: the band
// sections take 312/1168 of the inner width each, the Output section what
// is left; the bottom row keeps its height and the spectrum takes the rest.
#pragma once

#include <array>

#include "kit/ui/widget.h"
#include "vexa/tables/param_ids.h"

namespace kit {
class Plugin;
}
namespace kit::ui {
class View;
}

namespace vexa {

struct BandSection {
  kit::ui::Rect field;                  // the "Band n" caption
  kit::ui::Rect content;                // inside the caption's margins
  kit::ui::Rect toggle;                 // the band's switch
  std::array<kit::ui::Rect, 4> knobs;   // amount, character, tone, punch
};

struct OutputSection {
  kit::ui::Rect field;
  kit::ui::Rect content;
  kit::ui::Rect hqToggle;
  kit::ui::Rect widthKnob;
  kit::ui::Rect mixColumn;  // the Delta switch over the Mix knob
};

struct EditorLayout {
  kit::ui::Rect spectrumField;  // the "Spectrum" caption
  kit::ui::Rect display;        // stage, traces and frequency lines
  std::array<BandSection, kBandCount> bands;
  OutputSection output;
};

// The layout for an editor of width x height logical units.
EditorLayout editorLayout(float width, float height);

// Builds Vexa's widgets into the editor's view at the view's size: the view
// builder a Vexa installs with its editor (plugin is that Vexa).
void buildView(kit::Plugin& plugin, kit::ui::View& view);

}  // namespace vexa
