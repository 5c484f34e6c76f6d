// kit::ui::Trace: something drawn on the stage. The stage calls update once
// per editor frame (never while frozen), asks whether the trace still
// changes on its own, and lets it draw live and into the trails image.
#pragma once

#include "kit/ui/widget.h"

namespace vg {
class Context;
}

namespace kit::ui {

class Trace {
 public:
  Trace() = default;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  virtual ~Trace() = default;
  // dt: seconds of frame time since the last update.
  virtual void update(double dt) = 0;
  // Whether the trace still changes without new input.
  virtual bool animating() const = 0;
  // The live drawing into area, in the stage's additive blending.
  virtual void draw(vg::Context& context, Rect area, float glow) = 0;
  // Drawing that should linger: added to the stage's fading trails image.
  virtual void drawTrail(vg::Context& context, Rect area, float glow) = 0;
  // False for a trace whose drawTrail never draws: while no trace draws,
  // the stage leaves its trails image alone.
  virtual bool drawsTrails() const { return true; }
};

}  // namespace kit::ui
