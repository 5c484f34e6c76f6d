// Vexa's parameter ids. The id is the row's position in the parameter table;
// band b (0, 1, 2) occupies seven consecutive rows from 3 + 7b.
#pragma once

#include <cstdint>

namespace vexa {

inline constexpr std::uint32_t kParamCount = 25;
inline constexpr int kBandCount = 3;

enum ParamId : std::uint32_t {
  kWidth = 0,
  kDelta = 1,
  kHq = 2,
  kMix = 24,
};

// Offsets inside a band's seven rows.
enum BandParam : std::uint32_t {
  kBandOn = 0,
  kBandLow = 1,
  kBandHigh = 2,
  kBandAmount = 3,
  kBandCharacter = 4,
  kBandTone = 5,
  kBandPunch = 6,
};

constexpr std::uint32_t bandParam(int band, BandParam which) {
  return 3u + 7u * static_cast<std::uint32_t>(band) + which;
}

static_assert(bandParam(0, kBandOn) == 3);
static_assert(bandParam(2, kBandPunch) == 23);
static_assert(bandParam(2, kBandPunch) + 1 == kMix);

}  // namespace vexa
