#include "vexa/random_settings.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "kit/plugin/plugin.h"
#include "vexa/tables/param_ids.h"

namespace vexa {
namespace {

// Uniform in [0, 1) from two 32-bit outputs: 53 random bits.
class Uniform {
 public:
  explicit Uniform(std::uint32_t seed) : twister_(seed) {}
  double next() {
    const double a = static_cast<double>(twister_());
    const double b = static_cast<double>(twister_());
    return (b * 2097152.0 + std::floor(a / 2048.0)) / 9007199254740992.0;
  }

 private:
  std::mt19937 twister_;
};

struct Range {
  double lo, hi;
};
constexpr Range kDiceRanges[kBandCount] = {{60, 1500}, {800, 8000}, {4000, 20000}};

}  // namespace

void diceBands(kit::Plugin& plugin, std::uint32_t seed) {
  Uniform rng(seed);
  for (int b = 0; b < kBandCount; ++b) {
    const Range r = kDiceRanges[b];
    const bool on = b == 0 || rng.next() < 0.5;
    const double low = r.lo * std::pow(r.hi / r.lo / 1.8, rng.next());
    const double high = std::max(1.8 * low, std::min(r.hi, (3 * rng.next() + 1.8) * low));
    plugin.performEdit(bandParam(b, kBandOn), on ? 1 : 0);
    plugin.performEdit(bandParam(b, kBandLow), low);
    plugin.performEdit(bandParam(b, kBandHigh), high);
    plugin.performEdit(bandParam(b, kBandAmount), 15 + 45 * rng.next());
    plugin.performEdit(bandParam(b, kBandCharacter), 100 * rng.next());
    plugin.performEdit(bandParam(b, kBandTone), 120 * rng.next() - 60);
    plugin.performEdit(bandParam(b, kBandPunch), 160 * rng.next() - 80);
  }
}

void mutateBands(kit::Plugin& plugin, std::uint32_t seed) {
  Uniform rng(seed);
  const kit::ParamStore& store = plugin.params();
  for (int b = 0; b < kBandCount; ++b) {
    const double low = store.value(bandParam(b, kBandLow));
    const double newLow = low * std::pow(1.25, 2 * rng.next() - 1);
    const double high = store.value(bandParam(b, kBandHigh));
    const double newHigh = std::max(1.8 * newLow, high * std::pow(1.25, 2 * rng.next() - 1));
    plugin.performEdit(bandParam(b, kBandLow), std::clamp(newLow, 20.0, 20000.0 / 1.8));
    plugin.performEdit(bandParam(b, kBandHigh), std::clamp(newHigh, 20.0, 20000.0));
    for (BandParam k : {kBandAmount, kBandCharacter, kBandTone, kBandPunch}) {
      const std::uint32_t id = bandParam(b, k);
      const kit::ParamInfo* row = store.find(id);
      const double v = store.value(id);
      plugin.performEdit(id, std::clamp(v + (2 * rng.next() - 1) * 10, row->min, row->max));
    }
  }
}

}  // namespace vexa
