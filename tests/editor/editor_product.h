// A small product for the editor window's tests: two knobs at fixed places,
// a widget that takes the navigation keys after a click, a probe over the
// bottom-right corner, and switches the test sets (resizable, animating,
// layout revision). The same product is the plug-in of the test module, so
// the end-to-end tests know where to point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/plugin/plugin.h"
#include "kit/ui/widget.h"

namespace editor_test {

enum : std::uint32_t { kAmount = 0, kFreq = 1, kSwitch = 2, kParamCount = 3 };

// Logical layout at the default size.
inline constexpr float kWidth = 600, kHeight = 400;
inline constexpr float kMinWidth = 500, kMinHeight = 300;
inline constexpr kit::ui::Rect kAmountKnob{40, 80, 96, 123};  // dial centre (88, 120)
inline constexpr kit::ui::Rect kFreqKnob{180, 80, 96, 123};   // dial centre (228, 120)
inline constexpr kit::ui::Rect kKeyTaker{320, 80, 100, 40};
inline constexpr float kCornerProbe = 40;  // square in the bottom-right corner

// What the widgets of the last build saw, for the tests to read.
struct Record {
  std::vector<std::string> keys;  // navigation keys the key taker got
  int cornerPresses = 0;
  int builds = 0;
};

// The product's descriptor, for the test module's entry.
const clapabi::PluginDescriptor& productDescriptor();

class Product final : public kit::Plugin {
 public:
  explicit Product(const clapabi::Host* host);

  void activate(double) override {}
  void process(const kit::ProcessContext& context) override;
  kit::Size defaultSize() const override { return {kWidth, kHeight}; }
  void buildView(kit::ui::View& view) override;
  bool resizable() const override { return canResize; }
  kit::Size minimumSize() const override { return {kMinWidth, kMinHeight}; }
  std::int32_t layoutRevision() const override { return revision; }

  bool canResize = true;
  bool animating = false;
  std::int32_t revision = 0;
  Record record;
};

}  // namespace editor_test
