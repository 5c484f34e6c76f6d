#include "vexa/dsp/halfband_design.h"

#include <cmath>
#include <numbers>

#include "vexa/dsp/portable_math.h"

namespace vexa::dsp {

double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k <= 31; ++k) {
    const double h = x / (2.0 * k);
    term *= h * h;
    sum += term;
  }
  return sum;
}

void designHalfband(std::span<double> taps) {
  constexpr double kShape = 8.0;
  const double centre = static_cast<double>(taps.size() - 1) / 2.0;
  const double norm = besselI0(kShape);
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const double a = static_cast<double>(i) - centre;
    const double ideal =
        a == 0.0 ? 0.5 : portable::sin(a * std::numbers::pi / 2.0) / (a * std::numbers::pi);
    const double r = a / centre;
    taps[i] = ideal * (besselI0(kShape * std::sqrt(1.0 - r * r)) / norm);
  }
  double sum = 0.0;
  for (double t : taps) sum += t;
  for (double& t : taps) t /= sum;
}

}  // namespace vexa::dsp
