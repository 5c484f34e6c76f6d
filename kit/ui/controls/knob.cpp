#include "kit/ui/controls/knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStart = 3 * kPi / 4;
constexpr float kSweep = 3 * kPi / 2;
constexpr std::string_view kValueFont = "mono";
constexpr float kValueSize = 12;
constexpr float kBoxGap = 4;
constexpr float kBoxHeight = 20;
constexpr double kDragRange = 220;
constexpr double kFineDragRange = 1400;
constexpr double kWheelStep = 0.02;
constexpr double kFineWheelStep = 0.004;

}  // namespace

float knobAngle(double normalised) { return static_cast<float>(normalised) * kSweep + kStart; }

Knob::Knob(Plugin& owner, std::uint32_t paramId, Rect rect, bool isSmall, std::string text)
    : Control(owner, paramId, rect),
      small(isSmall),
      label(std::move(text)),
      valueBoxWidth(std::min(36.0f, rect.width)) {}

bool Knob::bipolar() const {
  const ParamInfo d = plugin.displayParam(param);
  if (d.unit == Unit::Pan) return true;
  return d.min < 0 && std::fabs(d.min + d.max) < d.max * 1e-9;
}

Rect Knob::valueBox() const {
  const float left = std::round(centre().x - valueBoxWidth / 2);
  return {left, y + size().dial + kBoxGap, std::round(valueBoxWidth), kBoxHeight};
}

void Knob::draw(vg::Context& ctx) {
  const Theme& theme = *currentTheme;
  const KnobSize& s = size();
  const Point c = centre();
  const float r = s.dial / 2 - s.ring / 2;

  const double n = param.toNormalised(value());
  double origin = 0;
  if (bipolar()) origin = plugin.displayParam(param).toNormalised(0);

  ctx.lineCap(vg::LineCap::Butt);
  ctx.beginPath();
  ctx.arc(c.x, c.y, r, kStart, kStart + kSweep, vg::Direction::Clockwise);
  ctx.strokeColor(colour(palette::kLine));
  ctx.strokeWidth(s.ring);
  ctx.stroke();

  const float a0 = knobAngle(std::min(n, origin));
  const float a1 = knobAngle(std::max(n, origin));
  if (a1 - a0 > 0.001f) {
    ctx.beginPath();
    ctx.arc(c.x, c.y, r, a0, a1, vg::Direction::Clockwise);
    ctx.strokeColor(colour(hovered || pressed ? theme.accentHot : theme.accent));
    ctx.strokeWidth(s.ring);
    ctx.stroke();
  }

  ctx.beginPath();
  ctx.circle(c.x, c.y, s.cap);
  ctx.fillColor(colour(palette::kFace));
  ctx.fill();

  const float theta = knobAngle(n);
  const float dx = std::cos(theta);
  const float dy = std::sin(theta);
  ctx.beginPath();
  ctx.moveTo(c.x + dx * 0.3f * s.cap, c.y + dy * 0.3f * s.cap);
  ctx.lineTo(c.x + dx * (s.cap - s.pointer), c.y + dy * (s.cap - s.pointer));
  ctx.strokeColor(colour(palette::kBright));
  ctx.strokeWidth(s.pointer);
  ctx.lineCap(vg::LineCap::Round);
  ctx.stroke();

  // The box is as wide as the widest text the value can show, so it does
  // not jump while the value changes.
  const std::string text = plugin.paramText(param.id, value());
  float widest = measureText(ctx, text, kValueFont, kValueSize);
  for (double v : {param.min, param.max, param.def})
    widest = std::max(widest, measureText(ctx, plugin.paramText(param.id, v), kValueFont, kValueSize));
  valueBoxWidth = std::min(width, std::max(36.0f, widest + 16));
  const Rect box = valueBox();
  roundedBox(ctx, box, 3);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();

  if (entry != nullptr) {
    drawEntry(ctx, box);
  } else {
    drawText(ctx, box.x + box.width / 2, box.y + box.height / 2, text, kValueFont, kValueSize,
             colour(pressed ? theme.accentHot : theme.accentText), vg::kAlignCenter | vg::kAlignMiddle);
  }

  drawCaps(ctx, c.x, box.y + 24, label.empty() ? param.name : std::string_view(label),
           colour(palette::kDim), vg::kAlignCenter | vg::kAlignTop);
}

void Knob::drawEntry(vg::Context& ctx, Rect box) {
  const Theme& theme = *currentTheme;
  roundedBox(ctx, {box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1}, 3);
  ctx.strokeColor(colour(theme.accent));
  ctx.strokeWidth(1);
  ctx.stroke();

  ctx.save();
  ctx.scissor(box.x, box.y, box.width, box.height);
  const std::string& text = entry->text;
  const float w = measureText(ctx, text, kValueFont, kValueSize);
  const float tx = std::round(box.x + box.width / 2 - w / 2);
  const float ty = std::round(box.y + box.height / 2 - 7);
  if (entry->replacePending && !text.empty()) {
    ctx.beginPath();
    ctx.rect(tx - 1, ty, w + 2, 14);
    ctx.fillColor(colour(theme.accentDim));
    ctx.fill();
  }
  drawText(ctx, tx, box.y + box.height / 2, text, kValueFont, kValueSize, colour(palette::kBright),
           vg::kAlignLeft | vg::kAlignMiddle);
  ctx.beginPath();
  ctx.rect(tx + w + 1, ty, 1, 14);
  ctx.fillColor(colour(theme.accent));
  ctx.fill();
  ctx.restore();
}

void Knob::setNormalised(double n) {
  plugin.performEdit(param.id, param.fromNormalised(n));
}

void Knob::mouseDown(Point p, bool /*fine*/) {
  anchor = p;
  plugin.beginEdit(param.id);
  gestureOpen_ = true;
}

void Knob::drag(Point p, bool fine) {
  if (!gestureOpen_) return;
  const double delta = static_cast<double>(anchor.y - p.y) / (fine ? kFineDragRange : kDragRange);
  anchor = p;
  setNormalised(param.toNormalised(value()) + delta);
}

void Knob::mouseUp() {
  if (!gestureOpen_) return;
  gestureOpen_ = false;
  plugin.endEdit(param.id);
}

void Knob::doubleClick() {
  plugin.beginEdit(param.id);
  plugin.performEdit(param.id, param.def);
  plugin.endEdit(param.id);
}

void Knob::wheel(float delta, bool fine) {
  plugin.beginEdit(param.id);
  setNormalised(param.toNormalised(value()) + delta * (fine ? kFineWheelStep : kWheelStep));
  plugin.endEdit(param.id);
}

bool Knob::entryAt(Point p) const { return valueBox().contains(p); }

std::string Knob::entryText() const { return plugin.paramText(param.id, value()); }

void Knob::commitEntry(std::string_view text) { plugin.setParamFromText(param.id, text); }

}  // namespace kit::ui
