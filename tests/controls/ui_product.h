// A small product for the control tests: parameters of the units the
// controls treat differently, and a record of what reached the host.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/plugin/plugin.h"
#include "tests/support/host_events.h"
#include "tests/support/scoped_env.h"
#include "tools/host/events.h"
#include "tools/host/host.h"

namespace ui_test {

enum : std::uint32_t {
  kAmount = 0,  // Percent 0..100, default 50
  kPan = 1,     // Pan -100..100, default 0
  kGain = 2,    // Decibel -12..12, default 0: symmetric
  kTrim = 3,    // Decibel -12..6, default 0: not symmetric
  kSpread = 4,  // Plain 0..1 shown as -12..12 dB (displayParam), default 0.5
  kFreeze = 5,  // Toggle, default off
  kHq = 6,      // Toggle, default on
  kMode = 7,    // Choice "Soft", "Hard", "Fold"
  kParamCount = 8,
};

class Product final : public kit::Plugin {
 public:
  explicit Product(const clapabi::Host* host);

  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {800, 400}; }
  void buildView(kit::ui::View&) override {}
  kit::ParamInfo displayParam(const kit::ParamInfo& row) const override;
};

// The gestures and values the plug-in queued for the host since the last
// call (its params flush).
std::vector<test_support::HostEvent> drainHostEvents(kit::Plugin& plugin);

// A host and the product on it.
struct Fixture {
  test_support::NoPresetFolder noPresets;  // first: the product opens its folder when made
  host::Host host;
  Product product{host.clap()};
};

}  // namespace ui_test
