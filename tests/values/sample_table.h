// A small parameter table with a row of every unit, for the value and state
// text tests (and the row builder the fuzzers' table uses). Ids equal
// positions, as in a product's table.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "kit/values/param_info.h"

namespace kit::test {

enum SampleId : std::uint32_t {
  kGain,    // Decibel -60..12 with "-inf dB" at the bottom
  kTrim,    // Decibel -24..24
  kAmount,  // Percent 0..100
  kTone,    // Percent -100..100
  kFreq,    // Hertz 20..20000, logarithmic
  kTime,    // Milliseconds 1..5000, logarithmic
  kPan,     // Pan -100..100
  kOn,      // Toggle
  kMode,    // Choice 0..4 with three labels: 3 and 4 have none
  kRatio,   // Plain 0..10
  kSampleCount
};

inline constexpr std::array<std::string_view, 3> kModeLabels{"Soft", "Hard Clip", "Tube"};

// Choice rows get the mode labels unless others are given.
constexpr ParamInfo sampleRow(std::uint32_t id, std::string_view key, Unit unit, double min,
                              double max, double def, bool logarithmic = false,
                              bool minusInfinity = false,
                              std::span<const std::string_view> labels = kModeLabels) {
  ParamInfo p;
  p.id = id;
  p.key = key;
  p.name = key;
  p.unit = unit;
  p.min = min;
  p.max = max;
  p.def = def;
  p.logarithmic = logarithmic;
  p.minusInfinity = minusInfinity;
  if (unit == Unit::Choice) p.labels = labels;
  return p;
}

inline constexpr std::array<ParamInfo, kSampleCount> kSampleTable{
    sampleRow(kGain, "gain", Unit::Decibel, -60, 12, 0, false, true),
    sampleRow(kTrim, "trim", Unit::Decibel, -24, 24, 0),
    sampleRow(kAmount, "amount", Unit::Percent, 0, 100, 30),
    sampleRow(kTone, "tone", Unit::Percent, -100, 100, 0),
    sampleRow(kFreq, "freq", Unit::Hertz, 20, 20000, 2000, true),
    sampleRow(kTime, "time", Unit::Milliseconds, 1, 5000, 250, true),
    sampleRow(kPan, "pan", Unit::Pan, -100, 100, 0),
    sampleRow(kOn, "on", Unit::Toggle, 0, 1, 1),
    sampleRow(kMode, "mode", Unit::Choice, 0, 4, 1),
    sampleRow(kRatio, "ratio", Unit::Plain, 0, 10, 0.25),
};

inline const ParamInfo& sampleRowOf(SampleId id) { return kSampleTable[id]; }

}  // namespace kit::test
