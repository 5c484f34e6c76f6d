// A small product on the framework for the editor tests: three parameters
// (a level in dB, a frequency whose default is 1000 Hz, a switch), a layout
// revision the test sets, and a buildView the test supplies.
#pragma once

#include <cstdint>
#include <functional>

#include "kit/plugin/plugin.h"
#include "kit/ui/view.h"

namespace ui_test {

enum : std::uint32_t { kLevel = 0, kFreq = 1, kSwitch = 2 };

class UiProduct final : public kit::Plugin {
 public:
  explicit UiProduct(const clapabi::Host* host);

  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {1200, 640}; }
  void buildView(kit::ui::View& view) override {
    ++builds;
    if (build) build(view);
  }
  std::int32_t layoutRevision() const override { return revision; }

  std::function<void(kit::ui::View&)> build;
  int builds = 0;
  std::int32_t revision = 0;
};

}  // namespace ui_test
