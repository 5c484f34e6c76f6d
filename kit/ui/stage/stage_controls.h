// kit::ui::StageControls: the three small display buttons in the stage's
// top-right corner. Glow and Trails each go one step on per press and wrap
// back to Off; Freeze holds the picture. None of them changes the sound;
// the settings live in the plug-in, so they survive the editor and Glow and
// Trails are saved with the project.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "kit/ui/widget.h"
#include "platform/vg/color.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

inline constexpr std::array<float, 3> kGlowSteps{0.0f, 0.5f, 1.0f};   // Off, Soft, Bright
inline constexpr std::array<float, 3> kTrailsSteps{0.0f, 0.2f, 0.7f};  // Off, Short, Long

// The index of the step nearest to value; on a tie the lower one.
std::size_t nearestStep(float value, std::span<const float> steps);
// The step after value's nearest one, wrapping from the last to the first.
float nextStep(float value, std::span<const float> steps);

class StageControls final : public Widget {
 public:
  enum class Button { None, Glow, Trails, Freeze };

  static constexpr float kButton = 22;  // each button is a square this wide
  static constexpr float kPitch = 24;   // from one button's left edge to the next
  static constexpr float kInset = 6;    // from the stage's top and right edges

  // Placed in the top-right corner of the stage's area.
  StageControls(Plugin& plugin, Rect stageArea);

  void draw(vg::Context& context) override;
  std::optional<Help> describe() const override;
  void mouseDown(Point p, bool fine) override;
  void hover(Point p) override { pointer_ = p; }

  // The button whose half-open square holds p; None in the gaps.
  Button buttonAt(Point p) const;
  Rect buttonRect(Button button) const;
  // The hover label of a button as the settings stand now.
  std::string_view label(Button button) const;

  // A backing panel flush with the stage's corner, for layouts that lay
  // something under the buttons (a spectrum).
  bool panel = false;

 private:
  void drawGlowIcon(vg::Context& context, Point centre, vg::Color ink, std::size_t step);
  void drawTrailsIcon(vg::Context& context, Point centre, std::size_t step);
  void drawFreezeIcon(vg::Context& context, Point centre, vg::Color ink);
  void drawHoverLabel(vg::Context& context, Button button);

  Plugin& plugin_;
  Point pointer_{-1e9f, -1e9f};
};

}  // namespace kit::ui
