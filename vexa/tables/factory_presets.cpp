#include "vexa/tables/factory_presets.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace vexa {
namespace {

// One band of a declaration; low 0 means the band is off.
struct BandSpec {
  double low = 0, high = 0, amount = 30, character = 30, tone = 0, punch = 0;
};

struct PresetSpec {
  const char* name;
  const char* category;
  std::array<BandSpec, 3> bands;
  double width;
};

constexpr BandSpec kOff{};

constexpr PresetSpec kSpecs[] = {
    {"Warm Body", "Warmth", {{{120, 900, 35, 10, -30, 20}, kOff, kOff}}, 0},
    {"Tape Glow", "Warmth", {{{200, 3000, 25, 20, -50, 30}, kOff, kOff}}, 0},
    {"Round Bass", "Warmth", {{{60, 400, 45, 5, -40, 40}, kOff, kOff}}, 0},
    {"Soft Pad", "Warmth", {{{150, 1200, 30, 15, -20, 60}, {3000, 9000, 15, 20, -40, 60}, kOff}}, 40},
    {"Shine", "Shine", {{{3000, 12000, 30, 35, 10, 0}, kOff, kOff}}, 0},
    {"Glass", "Shine", {{{5000, 16000, 35, 25, 30, 20}, kOff, kOff}}, 30},
    {"Polish", "Shine", {{{2000, 8000, 20, 30, -10, 0}, {9000, 18000, 20, 30, 0, 0}, kOff}}, 0},
    {"Bright Keys", "Shine", {{{1500, 7000, 35, 40, 0, 10}, kOff, kOff}}, 20},
    {"Bite", "Bite", {{{1200, 5000, 40, 75, 0, -20}, kOff, kOff}}, 0},
    {"Crunch", "Bite", {{{600, 4000, 55, 90, -20, -10}, kOff, kOff}}, 0},
    {"Snarl", "Bite", {{{300, 2500, 50, 100, -30, 0}, kOff, kOff}}, 0},
    {"Edge", "Bite", {{{2500, 9000, 35, 80, 20, -30}, kOff, kOff}}, 0},
    {"Air", "Air", {{{9000, 20000, 30, 30, 20, 30}, kOff, kOff}}, 0},
    {"Breath", "Air", {{{7000, 18000, 25, 20, 10, 60}, kOff, kOff}}, 50},
    {"Silk", "Air", {{{10000, 20000, 20, 10, 0, 40}, kOff, kOff}}, 30},
    {"Vocal Presence", "Sources",
     {{{2500, 6000, 30, 30, -10, 10}, {9000, 18000, 15, 20, 0, 30}, kOff}}, 0},
    {"Drum Snap", "Sources", {{{1500, 6000, 45, 60, 0, -90}, kOff, kOff}}, 0},
    {"Kick Click", "Sources",
     {{{2000, 6000, 40, 70, 10, -100}, {60, 200, 25, 0, -60, -60}, kOff}}, 0},
    {"Guitar Bloom", "Sources", {{{400, 3000, 30, 40, -20, 70}, kOff, kOff}}, 25},
    {"Mix Sparkle", "Sources",
     {{{150, 600, 15, 10, -40, 0}, {3000, 9000, 15, 30, 0, 0}, {10000, 20000, 15, 20, 0, 20}}},
     20},
};

// "%g": up to six significant digits, written the same in every locale.
std::string g(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string stateText(const PresetSpec& declared) {
  std::string t = "kit-state 1\n";
  t += "width=" + g(declared.width) + "\ndelta=0\nmix=100\n";
  for (int b = 0; b < 3; ++b) {
    const BandSpec& band = declared.bands[static_cast<std::size_t>(b)];
    const std::string n = "band" + std::to_string(b + 1) + "_";
    const bool on = band.low > 0;
    t += n + "on=" + (on ? "1" : "0") + "\n";
    if (!on) continue;
    t += n + "low=" + g(band.low) + "\n";
    t += n + "high=" + g(band.high) + "\n";
    t += n + "amount=" + g(band.amount) + "\n";
    t += n + "character=" + g(band.character) + "\n";
    t += n + "tone=" + g(band.tone) + "\n";
    t += n + "punch=" + g(band.punch) + "\n";
  }
  return t;
}

struct Built {
  std::vector<std::string> texts;
  std::vector<kit::FactoryPreset> presets;
  Built() {
    texts.reserve(std::size(kSpecs));
    for (const PresetSpec& s : kSpecs) texts.push_back(stateText(s));
    for (std::size_t i = 0; i < std::size(kSpecs); ++i)
      presets.push_back({kSpecs[i].name, kSpecs[i].category, texts[i]});
  }
};

}  // namespace

std::span<const kit::FactoryPreset> factoryPresets() {
  static const Built built;  // initialised once, thread-safe
  return built.presets;
}

}  // namespace vexa
