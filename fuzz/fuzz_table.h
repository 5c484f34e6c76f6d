// A parameter table with every unit and the awkward corners of rows:
// "-inf dB", negative ranges, logarithmic rows, Choice labels with blanks
// and digits, labels fewer than values. Ids run backwards, so that lookups
// by id take the search path as well as the position shortcut.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/values/param_info.h"
#include "tests/values/sample_table.h"

namespace kit::fuzz {

inline constexpr std::array<std::string_view, 5> kLabels{"Soft Clip", "HARD", "2x", "Off", "Tube"};

inline constexpr std::size_t kRowCount = 11;

// Ids run from the last row to the first.
constexpr ParamInfo fuzzRow(std::size_t position, std::string_view key, Unit unit, double min,
                            double max, double def, bool logarithmic = false,
                            bool minusInfinity = false) {
  return test::sampleRow(static_cast<std::uint32_t>(kRowCount - 1 - position), key, unit, min, max,
                         def, logarithmic, minusInfinity, kLabels);
}

inline constexpr std::array<ParamInfo, kRowCount> kFuzzTable{
    fuzzRow(0, "level", Unit::Decibel, -90, 6, -90, false, true),
    fuzzRow(1, "trim", Unit::Decibel, -12, 12, 0),
    fuzzRow(2, "tone", Unit::Percent, -100, 100, 0),
    fuzzRow(3, "freq", Unit::Hertz, 20, 20000, 1000, true),
    fuzzRow(4, "release", Unit::Milliseconds, 0.1, 10000, 100, true),
    fuzzRow(5, "delay", Unit::Milliseconds, 0, 2000, 0),
    fuzzRow(6, "pan", Unit::Pan, -50, 50, 0),
    fuzzRow(7, "on", Unit::Toggle, 0, 1, 0),
    fuzzRow(8, "mode", Unit::Choice, 0, 7, 2),
    fuzzRow(9, "offset", Unit::Plain, -1e6, 1e6, 0.5),
    fuzzRow(10, "mix", Unit::Plain, 0, 1, 1),
};

}  // namespace kit::fuzz
