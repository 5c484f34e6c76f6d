#include "kit/ui/presets/browser_chips.h"

#include <algorithm>

namespace kit::ui {
namespace {

constexpr float kChipPadding = 24;
constexpr float kChipGap = 8;
constexpr float kChipLineStep = 32;
constexpr float kMargin = 16;
constexpr float kFirstLine = 56;

}  // namespace

std::string_view Chip::label() const {
  if (favourites) return "Favourites";
  return value.empty() ? std::string_view("All") : std::string_view(value);
}

std::vector<std::string> chipCategories(std::span<const PresetEntry> entries) {
  std::vector<std::string> categories;
  for (const PresetEntry& e : entries)
    if (std::find(categories.begin(), categories.end(), e.category) == categories.end())
      categories.push_back(e.category);
  return categories;
}

std::vector<Chip> layoutChips(Rect browser, std::span<const PresetEntry> entries,
                              const std::function<float(std::string_view)>& measure) {
  std::vector<Chip> chips;
  chips.push_back({{}, "", false});
  for (std::string& category : chipCategories(entries)) chips.push_back({{}, std::move(category), false});
  chips.push_back({{}, "", true});

  const float leftMargin = browser.x + kMargin;
  const float rightEdge = leftMargin + (browser.width - 2 * kMargin);
  float cx = leftMargin;
  float cy = browser.y + kFirstLine;
  for (Chip& chip : chips) {
    const float w = measure(chip.label()) + kChipPadding + (chip.favourites ? kChipStarRoom : 0);
    // A chip that starts a line stays there, however wide it is.
    if (cx != leftMargin && cx + w > rightEdge) {
      cx = leftMargin;
      cy += kChipLineStep;
    }
    chip.rect = {cx, cy, w, kChipHeight};
    cx += w + kChipGap;
  }
  return chips;
}

float chipBottom(std::span<const Chip> chips, Rect browser) {
  float bottom = browser.y + kFirstLine + kChipHeight;
  for (const Chip& c : chips) bottom = std::max(bottom, c.rect.y + c.rect.height);
  return bottom;
}

}  // namespace kit::ui
