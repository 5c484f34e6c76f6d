#include "tests/presetbar/bar_product.h"

#include <array>
#include <cmath>

namespace presetbar_test {
namespace {

using kit::ParamInfo;
using kit::Unit;

const std::array<ParamInfo, 1> kTable{
    ParamInfo{kLevel, "level", "Level", Unit::Percent, 0, 100, 50, {}, false, false, "", false, {}}};

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, kPluginId.data(), "Bar Product", "Velmo", "", "", "", "0.1",
    "A product for the preset bar tests", nullptr};

constexpr kit::FactoryPreset kPresets[] = {
    {"Warm Body", "Warmth", "kit-state 1\nlevel=10\n"},
    {"Tape Glow", "Warmth", "kit-state 1\nlevel=11\n"},
    {"Round Bass", "Warmth", "kit-state 1\nlevel=12\n"},
    {"Shine", "Shine", "kit-state 1\nlevel=20\n"},
    {"Glass", "Shine", "kit-state 1\nlevel=21\n"},
    {"Bright Keys", "Shine", "kit-state 1\nlevel=22\n"},
    {"Bite", "Bite", "kit-state 1\nlevel=30\n"},
    {"WARM Edge", "Bite", "kit-state 1\nlevel=31\n"},
    {"Air", "Air", "kit-state 1\nlevel=40\n"},
    {"Lukewarm", "Air", "kit-state 1\nlevel=41\n"},
};

}  // namespace

std::span<const kit::FactoryPreset> defaultPresets() { return kPresets; }

BarProduct::BarProduct(const clapabi::Host* host, bool random,
                       std::span<const kit::FactoryPreset> presets)
    : kit::Plugin(host, &kDescriptor, kTable), random_(random), presets_(presets) {}

void BarProduct::dice(std::uint32_t seed) {
  performEdit(kLevel, std::fmod(level() + 1 + seed % 50, 100.0));
}

void BarProduct::mutate(std::uint32_t) { performEdit(kLevel, std::fmod(level() + 1, 100.0)); }

}  // namespace presetbar_test
