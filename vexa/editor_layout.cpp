#include "vexa/editor_layout.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kit/draw/theme.h"
#include "kit/ui/controls/field.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/controls/layout.h"
#include "kit/ui/controls/toggles.h"
#include "kit/ui/stage/frequency_lines.h"
#include "kit/ui/stage/spectrum_trace.h"
#include "kit/ui/stage/stage.h"
#include "kit/ui/stage/stage_controls.h"
#include "kit/ui/view.h"
#include "vexa/vexa.h"

namespace vexa {
namespace {

using kit::ui::Rect;

constexpr float kMargin = 16;        // around the sections and between them
constexpr float kSpectrumTop = 64;   // below the header and the preset bar
constexpr float kBottomRow = 200;    // height of the band and output sections
constexpr float kToggleHeight = 32;
constexpr float kKnobGap = 8;
constexpr float kKnobHeight = kit::ui::knobHeight(true);
// A band section takes 312 of every 1168 units of the inner width (312 at
// the default width).
constexpr float kBandShare = 312, kBandShareOf = 1168;
// The input is drawn in the labels' neutral grey, under the bands' accents.
constexpr std::uint32_t kInputColour = kit::ui::palette::kDim;

// The content area of a section caption at r (the caption's own rule).
Rect contentOf(Rect r) { return kit::ui::Field(r, {}, 0).contentArea(); }

// Each band has its own shade of the theme's accent, asked when drawn so a
// theme change recolours traces and lines at the next frame.
vg::Color bandColour(int band) {
  const kit::ui::Theme& theme = *kit::ui::currentTheme;
  const std::uint32_t word = band == 0 ? theme.accent : band == 1 ? theme.accentHot : theme.accentText;
  return kit::ui::colour(word);
}

}  // namespace

EditorLayout editorLayout(float width, float height) {
  EditorLayout l;
  l.spectrumField = {kMargin, kSpectrumTop, width - 2 * kMargin,
                     height - kSpectrumTop - kBottomRow - 2 * kMargin};
  l.display = contentOf(l.spectrumField);

  const float bandWidth = (width - 2 * kMargin) * kBandShare / kBandShareOf;
  const float pitch = bandWidth + kMargin;
  const float rowTop = height - kMargin - kBottomRow;
  for (std::size_t j = 0; j < l.bands.size(); ++j) {
    BandSection& b = l.bands[j];
    b.field = {kMargin + static_cast<float>(j) * pitch, rowTop, bandWidth, kBottomRow};
    b.content = contentOf(b.field);
    const Rect& c = b.content;
    b.toggle = {c.x, c.y, c.width, kToggleHeight};
    const float knobWidth = (c.width - 3 * kKnobGap) / 4;
    for (std::size_t k = 0; k < b.knobs.size(); ++k)
      b.knobs[k] = {c.x + static_cast<float>(k) * (knobWidth + kKnobGap), c.y + c.height - kKnobHeight,
                    knobWidth, kKnobHeight};
  }

  OutputSection& o = l.output;
  const float outputX = kMargin + 3 * pitch;
  o.field = {outputX, rowTop, width - kMargin - outputX, kBottomRow};
  o.content = contentOf(o.field);
  const Rect& c = o.content;
  const float column = (c.width - kKnobGap) / 2;
  o.hqToggle = {c.x, c.y, column, kToggleHeight};
  o.widthKnob = {c.x, c.y + c.height - kKnobHeight, column, kKnobHeight};
  o.mixColumn = {c.x + column + kKnobGap, c.y, column, c.height};
  return l;
}

void buildView(kit::Plugin& plugin, kit::ui::View& view) {
  using namespace kit::ui;
  // Only a Vexa installs this builder.
  Vexa& vexa = static_cast<Vexa&>(plugin);
  const EditorLayout l = editorLayout(view.width(), view.height());

  view.add<Field>(l.spectrumField, "Spectrum", 1);
  Stage& stage = view.add<Stage>(view, vexa, l.display);
  stage.emplaceTrace<SpectrumTrace>(vexa.inputRing(), SpectrumTrace::kInput,
                                    [] { return colour(kInputColour); });
  for (int band = 0; band < kBandCount; ++band)
    stage.emplaceTrace<SpectrumTrace>(vexa.bandRing(band), SpectrumTrace::kBand,
                                      [band] { return bandColour(band); });

  std::vector<FrequencyLine> lines;
  for (int band = 0; band < kBandCount; ++band) {
    auto visible = [&vexa, band] { return vexa.params().value(bandParam(band, kBandOn)) > 0.5; };
    auto shade = [band] { return bandColour(band); };
    lines.push_back({static_cast<std::int32_t>(bandParam(band, kBandLow)), 0,
                     std::to_string(band + 1), visible, shade});
    lines.push_back({static_cast<std::int32_t>(bandParam(band, kBandHigh)), 0, {}, visible, shade});
  }
  view.add<FrequencyLines>(vexa, l.display, std::move(lines));
  view.add<StageControls>(vexa, l.display).panel = true;

  constexpr BandParam kKnobParams[] = {kBandAmount, kBandCharacter, kBandTone, kBandPunch};
  for (int band = 0; band < kBandCount; ++band) {
    const BandSection& b = l.bands[static_cast<std::size_t>(band)];
    view.add<Field>(b.field, "Band " + std::to_string(band + 1), band + 2);
    view.add<Toggle>(vexa, bandParam(band, kBandOn), b.toggle);
    for (std::size_t k = 0; k < b.knobs.size(); ++k)
      view.add<Knob>(vexa, bandParam(band, kKnobParams[k]), b.knobs[k], true);
  }

  view.add<Field>(l.output.field, "Output", 5);
  view.add<Toggle>(vexa, kHq, l.output.hqToggle);
  view.add<Knob>(vexa, kWidth, l.output.widthKnob, true);
  addToggleKnob(view, vexa, kMix, kDelta, l.output.mixColumn);
}

}  // namespace vexa
