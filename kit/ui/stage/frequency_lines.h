// kit::ui::FrequencyLines: vertical lines over the spectrum, one per
// frequency parameter, dragged sideways to set it. A line without a
// parameter is a mark: a fixed frequency that cannot be dragged. The widget
// covers the stage and uses the spectrum's frequency axis, so a line sits on
// the frequency it sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/widget.h"
#include "platform/vg/color.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

struct FrequencyLine {
  std::int32_t paramId = -1;  // -1 for a mark
  double frequency = 0;       // Hz, a mark's only
  std::string label;          // drawn beside the line's top; may be empty
  // When present and false, the line is neither drawn nor grabbed.
  std::function<bool()> visible;
  // Without one, the current theme's accent.
  std::function<vg::Color()> colour;

  bool isMark() const { return paramId < 0; }
};

class FrequencyLines final : public Widget {
 public:
  // A press this far from a line (in logical units) still grabs it.
  static constexpr float kGrabDistance = 6;

  // Every paramId of a line that is not a mark must name a row of the
  // plug-in's table.
  FrequencyLines(Plugin& plugin, Rect area, std::vector<FrequencyLine> lines);

  void draw(vg::Context& context) override;
  std::optional<std::uint32_t> paramAt() const override;
  std::optional<Help> describe() const override;
  void mouseDown(Point p, bool fine) override;
  void drag(Point p, bool fine) override;
  void mouseUp() override;
  void hover(Point p) override { pointer_ = p; }

  const std::vector<FrequencyLine>& lines() const { return lines_; }
  // The line's x on a pixel centre: the whole pixel nearest its frequency,
  // plus a half.
  float lineX(std::size_t index) const;
  bool shown(std::size_t index) const;
  // The last of the closest visible, draggable lines within kGrabDistance of
  // p's x, or -1.
  int nearestLine(Point p) const;
  // The line being dragged, or -1.
  int dragged() const { return dragged_; }

 private:
  double frequencyOf(const FrequencyLine& line) const;

  Plugin& plugin_;
  std::vector<FrequencyLine> lines_;
  int dragged_ = -1;
  Point pointer_{-1e9f, -1e9f};
};

}  // namespace kit::ui
