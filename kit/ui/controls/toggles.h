// kit::ui::Toggles: a key row of switch parameters, each key flipping its
// own parameter as one gesture. kit::ui::Toggle is the row of one key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "kit/ui/controls/key_row.h"

namespace kit::ui {

struct ToggleKey {
  std::uint32_t paramId = 0;
  std::string_view label;  // empty: the parameter's name
};

class Toggles : public KeyRow {
 public:
  Toggles(Plugin& plugin, Rect rect, std::span<const ToggleKey> keys);

  // On above 0.5.
  bool isOn(std::size_t index) const override;
  // Beginning, value and end of a gesture: 0 when on, 1 when off.
  void press(std::size_t index) override;
};

class Toggle : public Toggles {
 public:
  Toggle(Plugin& plugin, std::uint32_t paramId, Rect rect, std::string_view label = {});
};

}  // namespace kit::ui
