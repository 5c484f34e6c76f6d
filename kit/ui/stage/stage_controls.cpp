#include "kit/ui/stage/stage_controls.h"

#include <cmath>
#include <numbers>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kWidth = 2 * StageControls::kPitch + StageControls::kButton;  // 70
constexpr float kRadius = 4;
constexpr float kUnlitAlpha = 0.55f;

constexpr std::string_view kGlowLabels[] = {"Glow Off", "Glow Soft", "Glow Bright"};
constexpr std::string_view kTrailsLabels[] = {"Trails Off", "Trails Short", "Trails Long"};

Point centreOf(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

std::size_t nearestStep(float value, std::span<const float> steps) {
  std::size_t best = 0;
  float bestDistance = std::fabs(value - steps[0]);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const float d = std::fabs(value - steps[i]);
    if (d < bestDistance) {  // strictly nearer: a tie keeps the lower step
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

float nextStep(float value, std::span<const float> steps) {
  return steps[(nearestStep(value, steps) + 1) % steps.size()];
}

StageControls::StageControls(Plugin& plugin, Rect stageArea)
    : Widget({stageArea.x + stageArea.width - kInset - kWidth, stageArea.y + kInset, kWidth,
              kButton}),
      plugin_(plugin) {}

std::optional<Help> StageControls::describe() const {
  return Help{"Glow, Trails, Freeze",
              "How the display looks; none of it changes the sound. Glow: how far lit lines "
              "glow - Off, Soft, Bright. Trails: how long what moved stays visible - Off, Short, "
              "Long. Each press goes one step on. Freeze holds the picture, the sound goes on."};
}

Rect StageControls::buttonRect(Button button) const {
  switch (button) {
    case Button::Glow: return {x, y, kButton, kButton};
    case Button::Trails: return {x + kPitch, y, kButton, kButton};
    case Button::Freeze: return {x + 2 * kPitch, y, kButton, kButton};
    case Button::None: break;
  }
  return {};
}

StageControls::Button StageControls::buttonAt(Point p) const {
  for (Button b : {Button::Freeze, Button::Glow, Button::Trails})
    if (buttonRect(b).contains(p)) return b;
  return Button::None;
}

std::string_view StageControls::label(Button button) const {
  switch (button) {
    case Button::Glow: return kGlowLabels[nearestStep(plugin_.glow(), kGlowSteps)];
    case Button::Trails: return kTrailsLabels[nearestStep(plugin_.trails(), kTrailsSteps)];
    case Button::Freeze: return plugin_.frozen() ? "Frozen" : "Freeze";
    case Button::None: break;
  }
  return {};
}

void StageControls::mouseDown(Point p, bool /*fine*/) {
  switch (buttonAt(p)) {
    case Button::Freeze: plugin_.setFrozen(!plugin_.frozen()); break;
    case Button::Glow: plugin_.setGlow(nextStep(plugin_.glow(), kGlowSteps)); break;
    case Button::Trails: plugin_.setTrails(nextStep(plugin_.trails(), kTrailsSteps)); break;
    case Button::None: break;
  }
}

void StageControls::draw(vg::Context& context) {
  const Theme& theme = *currentTheme;
  const std::size_t g = nearestStep(plugin_.glow(), kGlowSteps);
  const std::size_t t = nearestStep(plugin_.trails(), kTrailsSteps);
  const bool frozen = plugin_.frozen();
  const Button pointed = hovered ? buttonAt(pointer_) : Button::None;

  if (panel) {
    // Reaches the stage's top and right edges, 2 past the buttons elsewhere.
    roundedBox(context, {x - 2, y - kInset, 2 + kWidth + kInset, kInset + kButton + 2}, kRadius);
    context.fillColor(colour(palette::kWell));
    context.fill();
  }

  const auto ink = [&](bool lit) {
    return lit ? colour(theme.accent) : colour(palette::kDim, kUnlitAlpha);
  };
  for (Button b : {Button::Glow, Button::Trails, Button::Freeze}) {
    roundedBox(context, buttonRect(b), kRadius);
    context.fillColor(colour(b == pointed ? palette::kFaceHover : palette::kWell));
    context.fill();
  }
  drawGlowIcon(context, centreOf(buttonRect(Button::Glow)), ink(g > 0), g);
  drawTrailsIcon(context, centreOf(buttonRect(Button::Trails)), t);
  drawFreezeIcon(context, centreOf(buttonRect(Button::Freeze)), ink(frozen));
  if (pointed != Button::None) drawHoverLabel(context, pointed);
}

void StageControls::drawGlowIcon(vg::Context& context, Point c, vg::Color ink, std::size_t step) {
  context.beginPath();
  context.circle(c.x, c.y, 3.5f);
  glowStroke(context, ink, 1.5f, plugin_.glow());
  if (step == 0) return;
  // Four rays for Soft, eight for Bright.
  const std::size_t rays = 4 * step;
  context.beginPath();
  for (std::size_t i = 0; i < rays; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rays);
    context.moveTo(c.x + 6 * std::cos(a), c.y + 6 * std::sin(a));
    context.lineTo(c.x + 8 * std::cos(a), c.y + 8 * std::sin(a));
  }
  context.strokeWidth(1.25f);
  context.strokeColor(ink);
  context.stroke();
}

void StageControls::drawTrailsIcon(vg::Context& context, Point c, std::size_t step) {
  // One dot for Off, a dot with fading followers for Short and Long.
  const std::uint32_t dot = step > 0 ? currentTheme->accent : palette::kDim;
  for (std::size_t i = 0; i <= step; ++i) {
    const float fi = static_cast<float>(i);
    context.beginPath();
    context.circle(c.x + 5 - 5 * fi, c.y, 2.5f - 0.5f * fi);
    context.fillColor(colour(dot, 1 - 0.3f * fi));
    context.fill();
  }
}

void StageControls::drawFreezeIcon(vg::Context& context, Point c, vg::Color ink) {
  context.beginPath();
  context.rect(c.x - 4, c.y - 5, 3, 10);
  context.rect(c.x + 1, c.y - 5, 3, 10);
  context.fillColor(ink);
  context.fill();
}

void StageControls::drawHoverLabel(vg::Context& context, Button button) {
  const std::string_view text = label(button);
  const float boxWidth = measureCaps(context, text) + 16;
  const float right = x - 6;
  roundedBox(context, {right - boxWidth, y, boxWidth, kButton}, kRadius);
  context.fillColor(colour(palette::kWell));
  context.fill();
  drawCaps(context, right - 8, y + kButton / 2, text, colour(palette::kBright),
           vg::kAlignRight | vg::kAlignMiddle);
}

}  // namespace kit::ui
