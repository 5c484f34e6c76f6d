#include "kit/ui/stage/stage.h"

#include <algorithm>
#include <cmath>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "kit/ui/offscreen_slot.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kRadius = 4;
// Long enough for what the trails image still shows to have faded: four
// time constants of the fade, whose constant is 2 trails seconds.
constexpr double kKeepAlivePerTrails = 4 * 2;

}  // namespace

float trailsFade(float trails, double seconds) {
  if (trails <= 0) return 1;
  return static_cast<float>(1 - std::exp(-seconds / (2 * static_cast<double>(trails))));
}

Stage::Stage(View& view, Plugin& plugin, Rect area)
    : Widget(area), trailsImage_(view.offscreen()), plugin_(plugin) {}

Trace& Stage::addTrace(std::unique_ptr<Trace> trace) {
  traces_.push_back(std::move(trace));
  return *traces_.back();
}

std::optional<Help> Stage::describe() const {
  return Help{"Stage", "Shows what the plugin does to the sound as it happens."};
}

bool Stage::anyTraceDrawsTrails() const {
  return std::any_of(traces_.begin(), traces_.end(),
                     [](const std::unique_ptr<Trace>& t) { return t->drawsTrails(); });
}

bool Stage::anyTraceAnimating() const {
  return std::any_of(traces_.begin(), traces_.end(),
                     [](const std::unique_ptr<Trace>& t) { return t->animating(); });
}

void Stage::prepare(vg::Context& context, float scale, double dt) {
  // Frozen: traces, trails and timers all stand still.
  if (plugin_.frozen()) return;
  const int pixelWidth = std::max(1, static_cast<int>(std::lround(scale * width)));
  const int pixelHeight = std::max(1, static_cast<int>(std::lround(scale * height)));
  if (!trailsImage_.ensure(context, pixelWidth, pixelHeight)) return;

  for (const auto& trace : traces_) trace->update(dt);
  const bool moving = anyTraceAnimating();
  const float trails = plugin_.trails();
  // Black faded over black stays black: while the image holds only what it
  // was made with and no trace adds to it, there is nothing to draw into it,
  // and nothing lingers in it that would keep the stage moving once its
  // traces rest.
  const bool blank = trailsImage_.untouched() && !anyTraceDrawsTrails();
  keepAlive_ = blank    ? 0.0
               : moving ? static_cast<double>(trails) * kKeepAlivePerTrails
                        : std::max(0.0, keepAlive_ - dt);

  fadeTime_ += dt;
  const float fade = trailsFade(trails, fadeTime_);
  const bool fading = fade > 0 && fade >= kMinTrailsFade;
  if (blank) {
    if (fading) fadeTime_ = 0;
    return;
  }
  trailsImage_.bind();
  context.beginFrame(width, height, scale);
  if (fading) {
    context.beginPath();
    context.rect(0, 0, width, height);
    context.fillColor(vg::rgbaf(0, 0, 0, fade));
    context.fill();
    fadeTime_ = 0;
  }
  context.globalCompositeAdditive();
  const Rect local{0, 0, width, height};
  for (const auto& trace : traces_) trace->drawTrail(context, local, plugin_.glow());
  context.endFrame();
  trailsImage_.unbind();
}

void Stage::draw(vg::Context& context) {
  drawBackdrop(context);
  drawOverBackdrop(context);
}

bool Stage::hasBackdrop() const { return trailsImage_.untouched(); }

void Stage::drawBackdrop(vg::Context& context) {
  const Rect area = rect();
  roundedBox(context, area, kRadius);
  context.fillColor(colour(palette::kWell));
  context.fill();

  if (const std::optional<int> image = trailsImage_.image()) {
    roundedBox(context, area, kRadius);
    // An untouched image is opaque black all over, which a plain fill draws
    // pixel for pixel without reading the image.
    if (trailsImage_.untouched())
      context.fillColor(vg::rgbaf(0, 0, 0, 1));
    else
      context.fillPaint(context.imagePattern(x, y, width, height, 0, *image, 1));
    context.fill();
  }
}

void Stage::drawOverBackdrop(vg::Context& context) {
  context.save();
  context.scissor(x, y, width, height);
  context.translate(x, y);
  context.globalCompositeAdditive();
  const Rect local{0, 0, width, height};
  for (const auto& trace : traces_) trace->draw(context, local, plugin_.glow());
  context.restore();
}

bool Stage::animating() const {
  if (plugin_.frozen()) return false;
  return keepAlive_ > 0 || anyTraceAnimating();
}

}  // namespace kit::ui
