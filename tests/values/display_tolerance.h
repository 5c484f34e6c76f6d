// How far the value read back from a shown value text may lie from the
// value shown: what the display rounds away, unit by unit.
#pragma once

#include <cmath>

#include "kit/values/param_info.h"

namespace kit::test {

inline double displayTolerance(const ParamInfo& row, double shown) {
  switch (row.unit) {
    case Unit::Plain: return 0.005;
    case Unit::Decibel: return 0.05;
    case Unit::Percent:
    case Unit::Pan: return 0.5;
    case Unit::Hertz:
    case Unit::Milliseconds: return std::round(shown) < 1000 ? 0.5 : 5;  // 1.23 kHz, 1.23 s
    case Unit::Toggle:
    case Unit::Choice: return 0;
  }
  return 0;
}

}  // namespace kit::test
