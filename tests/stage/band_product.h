// A small product for the stage's tests: two bands, each with a switch and
// a low and a high edge, like the bands the frequency lines are made for.
// The second band's high edge has a narrower range than the axis, so that
// the parameter's own limits show.
#pragma once

#include <cstdint>

#include "kit/plugin/plugin.h"

namespace stagetest {

enum : std::uint32_t {
  kBand1On = 0,    // Toggle, on
  kBand1Low = 1,   // Hertz 20 .. 20000, 100
  kBand1High = 2,  // Hertz 20 .. 20000, 1000
  kBand2On = 3,    // Toggle, on
  kBand2Low = 4,   // Hertz 20 .. 20000, 2000
  kBand2High = 5,  // Hertz 200 .. 5000, 4000
  kParamCount = 6,
};

class BandProduct final : public kit::Plugin {
 public:
  explicit BandProduct(const clapabi::Host* host);

  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {1200, 640}; }
  void buildView(kit::ui::View&) override {}
};

}  // namespace stagetest
