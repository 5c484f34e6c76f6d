// kit::ui::Stage: the dark display area the traces are drawn on. Each frame
// it lets its traces analyse, fades its trails image (an offscreen image
// kept by the View across rebuilds) and adds the traces' lingering drawing
// to it; it draws the background, the trails image and the live traces
// additively on top. Glow, Trails and Freeze are the plug-in's settings, so
// they outlive the editor.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/ui/stage/trace.h"
#include "kit/ui/widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class OffscreenSlot;
class View;

// How much of the trails image to fade after `seconds` of unfaded frame
// time: all of it with Trails off, else 1 - exp(-seconds / (2 trails)).
float trailsFade(float trails, double seconds);
// Fades smaller than this are gathered until they are worth a full pass.
inline constexpr float kMinTrailsFade = 0.06f;

class Stage final : public Widget {
 public:
  // Takes its trails image slot from the view now, as widgets do in their
  // constructors, so that a rebuilt stage gets its old picture back.
  Stage(View& view, Plugin& plugin, Rect area);

  // Traces are drawn in the order they were added.
  Trace& addTrace(std::unique_ptr<Trace> trace);
  template <class T, class... Args>
  T& emplaceTrace(Args&&... args) {
    auto trace = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *trace;
    addTrace(std::move(trace));
    return ref;
  }
  const std::vector<std::unique_ptr<Trace>>& traces() const { return traces_; }

  void draw(vg::Context& context) override;
  void prepare(vg::Context& context, float scale, double dt) override;
  bool animating() const override;
  // While the trails image holds only its black, the background and that
  // black do not move under the traces.
  bool hasBackdrop() const override;
  void drawBackdrop(vg::Context& context) override;
  void drawOverBackdrop(vg::Context& context) override;
  bool interactive() const override { return false; }
  std::optional<Help> describe() const override;

  const OffscreenSlot& trailsImage() const { return trailsImage_; }
  // Seconds since the trails image was last faded.
  double fadeTime() const { return fadeTime_; }
  // Seconds for which the stage still animates after its traces stopped.
  double keepAlive() const { return keepAlive_; }

 private:
  bool anyTraceAnimating() const;
  bool anyTraceDrawsTrails() const;

  OffscreenSlot& trailsImage_;
  Plugin& plugin_;
  std::vector<std::unique_ptr<Trace>> traces_;
  double fadeTime_ = 0;
  double keepAlive_ = 0;
};

}  // namespace kit::ui
