// The preset browser's chips: "All", one per category in the order the
// categories first appear, and "Favourites", laid out in lines that wrap at
// the browser's inner width.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/factory_preset.h"
#include "kit/ui/widget.h"

namespace kit::ui {

struct Chip {
  Rect rect;
  std::string value;        // the category it selects; empty for "All"
  bool favourites = false;  // the Favourites chip, which selects nothing

  std::string_view label() const;
};

inline constexpr float kChipHeight = 24;
// Room for the Favourites chip's star, beside its label.
inline constexpr float kChipStarRoom = 17;

// Every distinct category, in order of first appearance.
std::vector<std::string> chipCategories(std::span<const PresetEntry> entries);

// The chips of the browser at its rectangle; measure gives a label's width
// as drawn in capitals.
std::vector<Chip> layoutChips(Rect browser, std::span<const PresetEntry> entries,
                              const std::function<float(std::string_view)>& measure);

// The lowest chip edge, but never above the first line's.
float chipBottom(std::span<const Chip> chips, Rect browser);

}  // namespace kit::ui
