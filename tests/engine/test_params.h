// Parameter values for engine tests: the product's defaults, and a few
// helpers to set bands and random settings by the band rule.
#pragma once

#include "tests/engine/test_signals.h"
#include "vexa/dsp/engine.h"
#include "vexa/tables/param_ids.h"
#include "vexa/tables/param_table.h"

namespace enginetest {

using vexa::dsp::ParamValues;

inline ParamValues defaults() {
  ParamValues p{};
  for (const kit::ParamInfo& row : vexa::paramTable()) p[row.id] = row.def;
  return p;
}

inline ParamValues allBandsOff() {
  ParamValues p = defaults();
  for (int b = 0; b < vexa::kBandCount; ++b) p[vexa::bandParam(b, vexa::kBandOn)] = 0.0;
  return p;
}

struct BandSetting {
  bool on = true;
  double low = 2000, high = 10000;
  double amount = 100, character = 30, tone = 0, punch = 0;
};

inline void setBand(ParamValues& p, int band, const BandSetting& s) {
  using vexa::bandParam;
  p[bandParam(band, vexa::kBandOn)] = s.on ? 1.0 : 0.0;
  p[bandParam(band, vexa::kBandLow)] = s.low;
  p[bandParam(band, vexa::kBandHigh)] = s.high;
  p[bandParam(band, vexa::kBandAmount)] = s.amount;
  p[bandParam(band, vexa::kBandCharacter)] = s.character;
  p[bandParam(band, vexa::kBandTone)] = s.tone;
  p[bandParam(band, vexa::kBandPunch)] = s.punch;
}

// Only the given band on, with the given setting.
inline ParamValues oneBand(int band, const BandSetting& s) {
  ParamValues p = allBandsOff();
  setBand(p, band, s);
  return p;
}

// Any setting the parameter table allows, edges spread over the whole
// range on a logarithmic scale and allowed to cross.
inline ParamValues randomSetting(Random& r, bool hq) {
  ParamValues p = defaults();
  p[vexa::kWidth] = r.below(3) == 0 ? 0.0 : r.uniform(0, 100);
  p[vexa::kDelta] = r.below(4) == 0 ? 1.0 : 0.0;
  p[vexa::kHq] = hq ? 1.0 : 0.0;
  p[vexa::kMix] = r.below(3) == 0 ? 100.0 : r.uniform(0, 100);
  for (int b = 0; b < vexa::kBandCount; ++b) {
    BandSetting s;
    s.on = r.below(4) != 0;
    s.low = 20.0 * std::pow(1000.0, r.uniform());
    s.high = 20.0 * std::pow(1000.0, r.uniform());
    s.amount = r.uniform(0, 100);
    s.character = r.uniform(0, 100);
    s.tone = r.uniform(-100, 100);
    s.punch = r.uniform(-100, 100);
    setBand(p, b, s);
  }
  return p;
}

}  // namespace enginetest
