// Vexa's editor layout, built into a View as the window builds it and
// looked at widget by widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/draw/theme.h"
#include "kit/ui/controls/field.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/controls/toggles.h"
#include "kit/ui/stage/frequency_axis.h"
#include "kit/ui/stage/frequency_lines.h"
#include "kit/ui/stage/spectrum_trace.h"
#include "kit/ui/stage/stage.h"
#include "kit/ui/stage/stage_controls.h"
#include "kit/ui/view.h"
#include "vexa/editor_layout.h"
#include "vexa/tables/param_ids.h"
#include "vexa/vexa.h"

namespace {

using kit::ui::Rect;

// Plug-ins read their favourites at construction: no user's folder here.
const bool kNoPresetFolder = setenv("KIT_PRESETS", "/nonexistent/vexa-layout-test", 1) == 0;

void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  constexpr float kTolerance = 0.01f;
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

template <class W>
W& widgetAs(const kit::ui::View& view, std::size_t index) {
  auto* widget = dynamic_cast<W*>(view.widgets().at(index).get());
  if (widget == nullptr) throw std::runtime_error("widget " + std::to_string(index) + " has another type");
  return *widget;
}

// Expected numbers for one editor size, worked out from the layout's rules
// by hand (the band width is 312/1168 of the inner width).
struct SizeCase {
  float width, height;
  Rect spectrum, display, controls;
  float bandWidth, rowTop;
  float outputX, outputWidth;
};

const SizeCase kSizes[] = {
    // The default size, every number as the product's drawings give them.
    {1200, 640, {16, 64, 1168, 344}, {24, 90, 1152, 310}, {1100, 96, 70, 22}, 312, 424, 1000, 184},
    // The minimum size: a lower spectrum, the bottom row moved up.
    {1200, 560, {16, 64, 1168, 264}, {24, 90, 1152, 230}, {1100, 96, 70, 22}, 312, 344, 1000, 184},
    // Wide: the sections stretch, the Output section takes what is left.
    {1600, 900, {16, 64, 1568, 604}, {24, 90, 1552, 570}, {1500, 96, 70, 22}, 1568.0f * 312 / 1168,
     684, 16 + 3 * (1568.0f * 312 / 1168 + 16), 1568 - 3 * (1568.0f * 312 / 1168 + 16)},
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }

class EditorLayout : public ::testing::TestWithParam<SizeCase> {
 protected:
  EditorLayout() : view(GetParam().width, GetParam().height) {
    (void)kNoPresetFolder;
    plugin.buildView(view);
  }
  vexa::Vexa plugin{nullptr};
  kit::ui::View view;
};

// Widget indices in the order buildView makes them.
constexpr std::size_t kSpectrumField = 0, kStage = 1, kLines = 2, kControls = 3;
constexpr std::size_t bandFirst(int band) { return 4 + 6 * static_cast<std::size_t>(band); }
constexpr std::size_t kOutputFirst = bandFirst(3);
constexpr std::size_t kWidgetCount = kOutputFirst + 5;

TEST_P(EditorLayout, PlacesEverySectionAndControlWhereTheSizeSays) {
  const SizeCase& c = GetParam();
  ASSERT_EQ(view.widgets().size(), kWidgetCount);

  const auto& spectrum = widgetAs<kit::ui::Field>(view, kSpectrumField);
  EXPECT_EQ(spectrum.title, "Spectrum");
  EXPECT_EQ(spectrum.number, "01");
  expectRect(spectrum.rect(), c.spectrum, "spectrum caption");
  expectRect(widgetAs<kit::ui::Stage>(view, kStage).rect(), c.display, "stage");
  expectRect(widgetAs<kit::ui::FrequencyLines>(view, kLines).rect(), c.display, "lines");
  auto& controls = widgetAs<kit::ui::StageControls>(view, kControls);
  expectRect(controls.rect(), c.controls, "display controls");
  EXPECT_TRUE(controls.panel);

  const float pitch = c.bandWidth + 16;
  const float knobWidth = (c.bandWidth - 16 - 24) / 4;
  for (int band = 0; band < 3; ++band) {
    const std::string name = "band " + std::to_string(band + 1);
    const float x = 16 + static_cast<float>(band) * pitch;
    const std::size_t first = bandFirst(band);
    const auto& field = widgetAs<kit::ui::Field>(view, first);
    EXPECT_EQ(field.title, "Band " + std::to_string(band + 1));
    EXPECT_EQ(field.number, "0" + std::to_string(band + 2));
    expectRect(field.rect(), {x, c.rowTop, c.bandWidth, 200}, name);
    expectRect(field.contentArea(), {x + 8, c.rowTop + 26, c.bandWidth - 16, 166}, name + " content");
    const auto& toggle = widgetAs<kit::ui::Toggle>(view, first + 1);
    expectRect(toggle.rect(), {x + 8, c.rowTop + 26, c.bandWidth - 16, 32}, name + " switch");
    EXPECT_EQ(toggle.keys.at(0).param->id, vexa::bandParam(band, vexa::kBandOn));
    const vexa::BandParam knobs[] = {vexa::kBandAmount, vexa::kBandCharacter, vexa::kBandTone,
                                     vexa::kBandPunch};
    for (int k = 0; k < 4; ++k) {
      const auto& knob = widgetAs<kit::ui::Knob>(view, first + 2 + static_cast<std::size_t>(k));
      const std::string what = name + " knob " + std::to_string(k);
      expectRect(knob.rect(),
                 {x + 8 + static_cast<float>(k) * (knobWidth + 8), c.rowTop + 26 + 166 - 91, knobWidth, 91},
                 what);
      EXPECT_EQ(knob.param.id, vexa::bandParam(band, knobs[k])) << what;
      EXPECT_TRUE(knob.small) << what;
      EXPECT_TRUE(knob.label.empty()) << what;
    }
  }

  const auto& output = widgetAs<kit::ui::Field>(view, kOutputFirst);
  EXPECT_EQ(output.title, "Output");
  EXPECT_EQ(output.number, "05");
  expectRect(output.rect(), {c.outputX, c.rowTop, c.outputWidth, 200}, "output");
  const Rect o = output.contentArea();
  const float d = (o.width - 8) / 2;
  const auto& hq = widgetAs<kit::ui::Toggle>(view, kOutputFirst + 1);
  EXPECT_EQ(hq.keys.at(0).param->id, vexa::kHq);
  expectRect(hq.rect(), {o.x, o.y, d, 32}, "HQ");
  const auto& width = widgetAs<kit::ui::Knob>(view, kOutputFirst + 2);
  EXPECT_EQ(width.param.id, vexa::kWidth);
  expectRect(width.rect(), {o.x, o.y + o.height - 91, d, 91}, "Width");
  const auto& delta = widgetAs<kit::ui::Toggle>(view, kOutputFirst + 3);
  EXPECT_EQ(delta.keys.at(0).param->id, vexa::kDelta);
  expectRect(delta.rect(), {o.x + d + 8, o.y, d, 32}, "Delta");
  const auto& mix = widgetAs<kit::ui::Knob>(view, kOutputFirst + 4);
  EXPECT_EQ(mix.param.id, vexa::kMix);
  EXPECT_TRUE(width.small && mix.small);
  expectRect(mix.rect(), {o.x + d + 8, o.y + o.height - 91, d, 91}, "Mix");
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorLayout, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<SizeCase>& size) {
                           return std::to_string(static_cast<int>(size.param.width)) + "x" +
                                  std::to_string(static_cast<int>(size.param.height));
                         });

TEST(EditorLayoutNumbers, DefaultSizeGivesTheDrawnNumbers) {
  // The numbers a designer reads off the default editor, straight from the
  // layout function.
  const vexa::EditorLayout l = vexa::editorLayout(1200, 640);
  expectRect(l.display, {24, 90, 1152, 310}, "display");
  const float bandX[] = {16, 344, 672};
  for (int b = 0; b < 3; ++b) {
    expectRect(l.bands[b].field, {bandX[b], 424, 312, 200}, "band");
    expectRect(l.bands[b].toggle, {bandX[b] + 8, 450, 296, 32}, "band switch");
    for (int k = 0; k < 4; ++k)
      expectRect(l.bands[b].knobs[k], {bandX[b] + 8 + 76.0f * k, 525, 68, 91}, "band knob");
  }
  expectRect(l.output.field, {1000, 424, 184, 200}, "output");
  expectRect(l.output.content, {1008, 450, 168, 166}, "output content");
  expectRect(l.output.hqToggle, {1008, 450, 80, 32}, "HQ");
  expectRect(l.output.widthKnob, {1008, 525, 80, 91}, "Width");
  expectRect(l.output.mixColumn, {1096, 450, 80, 166}, "Delta over Mix");
}

class EditorLayoutBehaviour : public ::testing::Test {
 protected:
  EditorLayoutBehaviour() : view(1200, 640) {
    (void)kNoPresetFolder;
    plugin.buildView(view);
  }
  ~EditorLayoutBehaviour() override { kit::ui::currentTheme = &kit::ui::findTheme("grevin"); }

  const kit::ui::Stage& stage() const { return widgetAs<kit::ui::Stage>(view, kStage); }
  const kit::ui::FrequencyLines& lines() const { return widgetAs<kit::ui::FrequencyLines>(view, kLines); }
  const kit::ui::SpectrumTrace& trace(std::size_t i) const {
    return dynamic_cast<const kit::ui::SpectrumTrace&>(*stage().traces().at(i));
  }

  vexa::Vexa plugin{nullptr};
  kit::ui::View view;
};

bool sameColour(vg::Color a, vg::Color b) {
  return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
         std::abs(a.a - b.a) < 1e-6f;
}

TEST_F(EditorLayoutBehaviour, BandLinesAreBoundToTheEdgesAndLabelledByTheLowOne) {
  const auto& l = lines().lines();
  ASSERT_EQ(l.size(), 6u);
  for (int band = 0; band < 3; ++band) {
    const auto& low = l[2 * static_cast<std::size_t>(band)];
    const auto& high = l[2 * static_cast<std::size_t>(band) + 1];
    EXPECT_EQ(low.paramId, static_cast<std::int32_t>(4 + 7 * band));
    EXPECT_EQ(high.paramId, static_cast<std::int32_t>(5 + 7 * band));
    EXPECT_EQ(low.label, std::to_string(band + 1));
    EXPECT_TRUE(high.label.empty());
    EXPECT_TRUE(low.visible && high.visible && low.colour && high.colour);
  }
}

TEST_F(EditorLayoutBehaviour, BandSwitchesHideTheirLinesAtTheNextLook) {
  // Bands 2 and 3 start off; switching reads the store each time it is asked.
  const bool startsShown[] = {true, false, false};
  for (int band = 0; band < 3; ++band) {
    EXPECT_EQ(lines().shown(2 * band), startsShown[band]) << band;
    EXPECT_EQ(lines().shown(2 * band + 1), startsShown[band]) << band;
  }
  plugin.params().setValue(vexa::bandParam(0, vexa::kBandOn), 0);
  plugin.params().setValue(vexa::bandParam(2, vexa::kBandOn), 1);
  EXPECT_FALSE(lines().shown(0));
  EXPECT_FALSE(lines().shown(1));
  EXPECT_TRUE(lines().shown(4));
  EXPECT_TRUE(lines().shown(5));
}

TEST_F(EditorLayoutBehaviour, ColoursFollowTheThemeAtEveryLook) {
  ASSERT_EQ(stage().traces().size(), 4u);
  EXPECT_EQ(trace(0).kind(), kit::ui::SpectrumTrace::kInput);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(trace(i).kind(), kit::ui::SpectrumTrace::kBand);

  // A theme whose three accent shades all differ, so that a band wired to
  // the wrong shade shows.
  const kit::ui::Theme distinct{"distinct", 0x102030, 0x405060, 0x010203, 0x708090, 0x000000};
  const std::uint32_t expected[] = {distinct.accent, distinct.accentHot, distinct.accentText};
  kit::ui::currentTheme = &distinct;
  for (int band = 0; band < 3; ++band) {
    const vg::Color want = kit::ui::colour(expected[band]);
    EXPECT_TRUE(sameColour(trace(static_cast<std::size_t>(band) + 1).currentColour(), want)) << band;
    EXPECT_TRUE(sameColour(lines().lines()[2 * band].colour(), want)) << band;
    EXPECT_TRUE(sameColour(lines().lines()[2 * band + 1].colour(), want)) << band;
  }
  EXPECT_TRUE(sameColour(trace(0).currentColour(), kit::ui::colour(0x9B948B)));

  // The product's own theme recolours the same callables.
  kit::ui::currentTheme = &kit::ui::findTheme("caldo");
  EXPECT_TRUE(sameColour(trace(1).currentColour(), kit::ui::colour(0xEDB793)));
  EXPECT_TRUE(sameColour(trace(2).currentColour(), kit::ui::colour(0xFEC7A3)));
  EXPECT_TRUE(sameColour(lines().lines()[5].colour(), kit::ui::colour(0xEDB793)));
}

TEST_F(EditorLayoutBehaviour, TracesShowTheInputAndWhatEachSwitchedOnBandAdds) {
  // A 4 kHz tone: inside band 1 (2 to 10 kHz, on by default), which adds
  // its harmonics; bands 2 and 3 are off, so their rings hold zeros.
  constexpr double kRate = 48000;
  plugin.activate(kRate);
  std::vector<float> left(4096), right(4096), outL(4096), outR(4096);
  for (int block = 0; block < 4; ++block) {
    for (std::size_t i = 0; i < left.size(); ++i) {
      const double t = static_cast<double>(block * 4096 + static_cast<int>(i)) / kRate;
      left[i] = right[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 4000 * t));
    }
    kit::ProcessContext c;
    c.inLeft = left.data();
    c.inRight = right.data();
    c.outLeft = outL.data();
    c.outRight = outR.data();
    c.frames = static_cast<std::uint32_t>(left.size());
    plugin.process(c);
  }
  auto peak = [&](std::size_t i) {
    float best = -1000;
    for (float p : trace(i).points()) best = std::max(best, p);
    return best;
  };
  for (const auto& t : stage().traces()) t->update(1.0 / 60);

  // The input's loudest column is the tone's: 4 kHz sits 76.7 % across.
  const auto points = trace(0).points();
  const auto loudest = static_cast<std::size_t>(std::max_element(points.begin(), points.end()) - points.begin());
  EXPECT_NEAR(static_cast<double>(loudest) / 256.0, std::log(4000.0 / 20) / std::log(1000.0), 2.0 / 256);
  EXPECT_GT(peak(1), -60.0f) << "band 1 adds harmonics";
  EXPECT_EQ(peak(2), kit::ui::kFloorDb) << "band 2 is off";
  EXPECT_EQ(peak(3), kit::ui::kFloorDb) << "band 3 is off";
}

}  // namespace
