#include "kit/ui/frame_pacer.h"

#include <algorithm>

namespace kit::ui {

double FramePacer::beginFrame(double now, bool fixedStep) {
  const double dt = lastFrameTime_ > 0 && !fixedStep ? now - lastFrameTime_ : kFixedStep;
  lastFrameTime_ = now;
  if (now - secondStart_ >= 1.0) {
    secondStart_ = now;
    framesThisSecond_ = 0;
  }
  ++framesThisSecond_;
  busiestSecond_ = std::max(busiestSecond_, framesThisSecond_);
  return dt;
}

void FramePacer::frameDrawn(double seconds, bool setUp) {
  if (setUp) return;
  cost_ = cost_ ? *cost_ + kSmoothing * (seconds - *cost_) : seconds;
  if (*cost_ > kHalfRateCost)
    ticksPerFrame_ = 2;
  else if (*cost_ < kFullRateCost)
    ticksPerFrame_ = 1;
}

}  // namespace kit::ui
