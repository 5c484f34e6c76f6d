#include "kit/ui/stage/frequency_lines.h"

#include <algorithm>
#include <cmath>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "kit/ui/stage/frequency_axis.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kKnob = 6;  // the square at the top of a draggable line

std::uint32_t idOf(const FrequencyLine& line) { return static_cast<std::uint32_t>(line.paramId); }

}  // namespace

FrequencyLines::FrequencyLines(Plugin& plugin, Rect area, std::vector<FrequencyLine> lines)
    : Widget(area), plugin_(plugin), lines_(std::move(lines)) {}

std::optional<Help> FrequencyLines::describe() const {
  return Help{"Frequency lines",
              "Drag a line sideways to set its frequency; right-click it for Reset and the "
              "host's entries. A line without a knob is a mark."};
}

double FrequencyLines::frequencyOf(const FrequencyLine& line) const {
  return line.isMark() ? line.frequency : plugin_.params().value(idOf(line));
}

float FrequencyLines::lineX(std::size_t index) const {
  // std::round goes half away from zero; the half moves the 1-unit line
  // onto a pixel's centre so it stays crisp.
  return std::round(frequencyToX(rect(), frequencyOf(lines_[index]))) + 0.5f;
}

bool FrequencyLines::shown(std::size_t index) const {
  const FrequencyLine& line = lines_[index];
  return !line.visible || line.visible();
}

int FrequencyLines::nearestLine(Point p) const {
  int best = -1;
  float bestDistance = kGrabDistance;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].isMark() || !shown(i)) continue;
    const float d = std::fabs(lineX(i) - p.x);
    // At most the best so far: of equally close lines the later one wins,
    // so a band whose edges meet is grabbed by its high edge.
    if (d <= bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

std::optional<std::uint32_t> FrequencyLines::paramAt() const {
  const int i = nearestLine(pointer_);
  if (i < 0) return std::nullopt;
  return idOf(lines_[static_cast<std::size_t>(i)]);
}

void FrequencyLines::mouseDown(Point p, bool /*fine*/) {
  dragged_ = nearestLine(p);
  if (dragged_ >= 0) plugin_.beginEdit(idOf(lines_[static_cast<std::size_t>(dragged_)]));
}

void FrequencyLines::drag(Point p, bool /*fine*/) {
  if (dragged_ < 0) return;
  const std::uint32_t id = idOf(lines_[static_cast<std::size_t>(dragged_)]);
  double hz = xToFrequency(rect(), p.x);
  if (const ParamInfo* row = plugin_.params().find(id)) hz = std::clamp(hz, row->min, row->max);
  plugin_.performEdit(id, hz);
}

void FrequencyLines::mouseUp() {
  if (dragged_ >= 0) plugin_.endEdit(idOf(lines_[static_cast<std::size_t>(dragged_)]));
  dragged_ = -1;
}

void FrequencyLines::draw(vg::Context& context) {
  const int near = hovered ? nearestLine(pointer_) : -1;
  const float top = y;
  const float bottom = y + height;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (!shown(i)) continue;
    const FrequencyLine& line = lines_[i];
    const bool mark = line.isMark();
    const int index = static_cast<int>(i);
    const bool highlighted = !mark && (index == dragged_ || index == near);
    const vg::Color c = line.colour ? line.colour() : colour(currentTheme->accent);
    const vg::Color ink = mark ? colour(palette::kDim) : c;
    const float lx = lineX(i);

    context.beginPath();
    context.moveTo(lx, top);
    context.lineTo(lx, bottom);
    context.strokeWidth(highlighted ? 2.0f : 1.0f);
    context.strokeColor(ink);
    context.stroke();

    if (!mark) {
      context.beginPath();
      context.rect(lx - kKnob / 2, top, kKnob, kKnob);
      context.fillColor(c);
      context.fill();
    }
    if (!line.label.empty())
      drawText(context, lx + 4, top + 10, line.label, "mono", 9, ink,
               vg::kAlignLeft | vg::kAlignTop);
  }
}

}  // namespace kit::ui
