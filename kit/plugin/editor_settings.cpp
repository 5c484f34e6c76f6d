#include "kit/plugin/editor_settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace kit {
namespace {

constexpr std::string_view kZoom = "ui.zoom";
constexpr std::string_view kWidth = "ui.width";
constexpr std::string_view kHeight = "ui.height";
constexpr std::string_view kGlow = "ui.glow";
constexpr std::string_view kTrails = "ui.trails";

constexpr float kGlowLevels[] = {0.0f, 0.5f, 1.0f};
constexpr float kTrailLevels[] = {0.0f, 0.2f, 0.7f};

// The nearest level; on a tie the lower one.
template <std::size_t N>
float snap(double value, const float (&levels)[N]) {
  float best = levels[0];
  double bestDistance = std::fabs(value - static_cast<double>(levels[0]));
  for (std::size_t i = 1; i < N; ++i) {
    const double d = std::fabs(value - static_cast<double>(levels[i]));
    if (d < bestDistance) {
      best = levels[i];
      bestDistance = d;
    }
  }
  return best;
}

constexpr double kMaxSurfacePixels = 16384.0;

double limitFigure(double value, double low, double high, double fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, std::max(low, high));
}

}  // namespace

double EditorSettings::limitZoom(double zoom) {
  // Number entries are finite by the time they get here; the range keeps the
  // editor usable whatever a file says.
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

Size EditorSettings::maximumSize(const EditorSizes& sizes) {
  const Size d = sizes.defaultSize;
  const double most = kMaxSurfacePixels / kMaxZoom;
  return {static_cast<float>(std::min(8.0 * d.width, most)),
          static_cast<float>(std::min(8.0 * d.height, most))};
}

Size EditorSettings::limitSize(double width, double height, const EditorSizes& sizes) {
  const Size low = sizes.minimumSize, high = maximumSize(sizes), d = sizes.defaultSize;
  return {static_cast<float>(limitFigure(width, low.width, high.width, d.width)),
          static_cast<float>(limitFigure(height, low.height, high.height, d.height))};
}

void EditorSettings::setStoredSize(Size size, const EditorSizes& sizes) {
  size_ = size.width == 0 ? Size{} : limitSize(size.width, size.height, sizes);
}

void EditorSettings::setGlow(float level) { glow_ = snap(level, kGlowLevels); }
void EditorSettings::setTrails(float level) { trails_ = snap(level, kTrailLevels); }

void EditorSettings::writeEntries(std::vector<NumberEntry>& numbers,
                                  const EditorSizes& sizes) const {
  numbers.push_back({std::string(kZoom), zoom_});
  if (sizes.resizable) {
    const Size size = size_.width > 0 ? size_ : sizes.defaultSize;
    numbers.push_back({std::string(kWidth), size.width});
    numbers.push_back({std::string(kHeight), size.height});
  }
  if (glow_ != kDefaultGlow || trails_ != kDefaultTrails) {
    numbers.push_back({std::string(kGlow), glow_});
    numbers.push_back({std::string(kTrails), trails_});
  }
}

EditorSettings::Staged EditorSettings::stage(const std::vector<NumberEntry>& numbers,
                                             const EditorSizes& sizes) const {
  Staged s;
  s.zoom = zoom_;
  s.glow = glow_;
  s.trails = trails_;
  const Size stored = size_.width > 0 ? size_ : sizes.defaultSize;
  double width = stored.width, height = stored.height;
  bool sizeGiven = false;
  for (const NumberEntry& n : numbers) {
    if (n.key == kZoom) {
      s.zoom = limitZoom(n.value);
      s.zoomGiven = true;
    } else if (n.key == kWidth) {
      width = n.value;
      sizeGiven = true;
    } else if (n.key == kHeight) {
      height = n.value;
      sizeGiven = true;
    } else if (n.key == kGlow) {
      s.glow = snap(n.value, kGlowLevels);
    } else if (n.key == kTrails) {
      s.trails = snap(n.value, kTrailLevels);
    }
  }
  // A project may hold any figure; the editor gets one it can draw.
  s.sizeGiven = sizes.resizable && sizeGiven;
  s.size = s.sizeGiven ? limitSize(width, height, sizes) : size_;
  return s;
}

void EditorSettings::commit(Staged& s) noexcept {
  std::swap(zoom_, s.zoom);
  std::swap(glow_, s.glow);
  std::swap(trails_, s.trails);
  std::swap(size_, s.size);
}

}  // namespace kit
