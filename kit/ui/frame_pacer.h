// The frame loop's timing: the time step each frame advances animations by,
// the smoothed cost of drawing a frame and the animation rate that follows
// from it, and the frame-rate statistics of the busiest second.
#pragma once

#include <cstdint>
#include <optional>

namespace kit::ui {

class FramePacer {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;
  // Frames dearer than this (smoothed) halve the animation rate; frames
  // cheaper than kFullRateCost bring the full rate back. In between the rate
  // stays, so a cost near one limit does not flip the rate every frame.
  static constexpr double kHalfRateCost = 0.006;
  static constexpr double kFullRateCost = 0.003;
  static constexpr double kSmoothing = 0.1;

  // A frame starts at now (seconds on the window's clock). Returns its time
  // step: the time since the last frame, or kFixedStep for the first frame
  // and for every frame when fixedStep holds (frames written to a folder
  // must advance evenly, whatever the real frame rate). Counts the frame in
  // the statistics.
  double beginFrame(double now, bool fixedStep);
  // The frame that began last took this long to draw (seconds). A set-up
  // frame (the driver compiling its programs for a framebuffer it has not
  // drawn into before) measures one-off work, not drawing, and enters no
  // cost: taken whole, its tens of milliseconds held the rate at half for
  // as long as the editor stayed open when frames cost between the limits.
  void frameDrawn(double seconds, bool setUp = false);

  double lastFrameTime() const { return lastFrameTime_; }
  // The smoothed drawing time of one frame; none before the first.
  std::optional<double> cost() const { return cost_; }
  // Timer ticks between animation frames: 1, or 2 while frames are dear.
  std::uint32_t ticksPerFrame() const { return ticksPerFrame_; }
  std::uint32_t framesThisSecond() const { return framesThisSecond_; }
  std::uint32_t busiestSecond() const { return busiestSecond_; }

 private:
  double lastFrameTime_ = 0;
  std::optional<double> cost_;
  std::uint32_t ticksPerFrame_ = 1;
  double secondStart_ = 0;
  std::uint32_t framesThisSecond_ = 0;
  std::uint32_t busiestSecond_ = 0;
};

}  // namespace kit::ui
