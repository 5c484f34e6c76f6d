#include "tools/render/levels.h"

#include <cmath>
#include <cstdio>

namespace render {

Level Meter::level() const {
  return {peak_, count_ == 0 ? 0.0 : std::sqrt(sum_ / static_cast<double>(count_))};
}

std::string dbfs(double linear) {
  if (!(linear > 0.0)) return "-inf dBFS";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%+.2f dBFS", 20.0 * std::log10(linear));
  return buffer;
}

double decibelsOver(double a, double b) { return 20.0 * std::log10(a / b); }

}  // namespace render
