// A small product for the preset bar and browser tests: factory presets in
// several categories, each setting its own level so that a load can be
// told from another, and random settings that can be switched off.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "kit/plugin/plugin.h"

namespace presetbar_test {

inline constexpr std::uint32_t kLevel = 0;  // Percent 0..100, default 50
inline constexpr std::string_view kPluginId = "test.presetbar";

// Warmth: Warm Body 10, Tape Glow 11, Round Bass 12; Shine: Shine 20,
// Glass 21, Bright Keys 22; Bite: Bite 30, WARM Edge 31; Air: Air 40,
// Lukewarm 41.
std::span<const kit::FactoryPreset> defaultPresets();

class BarProduct final : public kit::Plugin {
 public:
  BarProduct(const clapabi::Host* host, bool random,
             std::span<const kit::FactoryPreset> presets = defaultPresets());

  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {1200, 640}; }
  void buildView(kit::ui::View& view) override {
    ++builds;
    if (onBuild) onBuild(view);
  }
  std::span<const kit::FactoryPreset> factoryPresets() const override { return presets_; }
  bool offersRandom() const override { return random_; }
  // Both always land on a level other than the one playing, so every use
  // is one undo step.
  void dice(std::uint32_t seed) override;
  void mutate(std::uint32_t seed) override;

  double level() const { return params().value(kLevel); }
  std::int32_t layoutRevision() const override { return revision; }
  int builds = 0;
  std::int32_t revision = 0;
  std::function<void(kit::ui::View&)> onBuild;  // the product's own widgets

 private:
  bool random_;
  std::span<const kit::FactoryPreset> presets_;
};

}  // namespace presetbar_test
