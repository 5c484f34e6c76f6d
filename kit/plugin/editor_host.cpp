#include "kit/plugin/editor_host.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

constexpr std::uint32_t kTimerPeriodMs = 16;

// Pixels as the editor counts them; the limits keep every figure far below
// what an unsigned 32-bit value holds.
std::uint32_t roundPx(double v) {
  if (!(v > 0)) return 0;
  return static_cast<std::uint32_t>(std::round(std::min(v, 1e9)));
}

}  // namespace

bool EditorHost::open(Plugin& plugin, double zoom) {
  close();
  if (!factory_) return false;
  editor_ = factory_(plugin, zoom);
  if (!editor_) return false;
  clapabi::Id id = clapabi::kInvalidId;
  if (!host_.registerTimer(kTimerPeriodMs, id)) {
    editor_.reset();
    return false;
  }
  timerId_ = id;
  return true;
}

void EditorHost::close() {
  if (timerId_ != clapabi::kInvalidId) host_.unregisterTimer(timerId_);
  timerId_ = clapabi::kInvalidId;
  editor_.reset();
}

void EditorHost::requestResize(std::uint32_t width, std::uint32_t height) {
  if (!editor_) return;
  editor_->adjustSize(width, height);
  if (host_.requestResize(width, height)) editor_->setSize(width, height);
}

void EditorHost::offerSize(Size logical, double zoom) {
  if (!editor_) return;
  requestResize(roundPx(static_cast<double>(logical.width) * zoom),
                roundPx(static_cast<double>(logical.height) * zoom));
}

void EditorHost::showZoom(double zoom) {
  if (!editor_) return;
  editor_->setScale(zoom);
  host_.requestResize(editor_->widthPx(), editor_->heightPx());
}

}  // namespace kit
