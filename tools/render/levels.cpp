#include "tools/render/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render {

namespace {

class Meter {
 public:
  void add(double x) {
    peak_ = std::max(peak_, std::fabs(x));
    sum_ += x * x;
    ++count_;
  }
  Level level() const {
    return {peak_, count_ == 0 ? 0.0 : std::sqrt(sum_ / static_cast<double>(count_))};
  }

 private:
  double peak_ = 0.0;
  double sum_ = 0.0;
  std::size_t count_ = 0;
};

}  // namespace

Level measure(const host::Signal& signal) {
  Meter meter;
  for (const auto& channel : signal)
    for (float x : channel) meter.add(x);
  return meter.level();
}

Level measureAdded(const host::Signal& output, const host::Signal& input,
                   const std::vector<Alignment>& alignment) {
  Meter meter;
  for (std::size_t c = 0; c < output.size(); ++c) {
    const auto& out = output[c];
    const auto& in = input[c];
    std::size_t segment = 0;
    for (std::size_t p = 0; p < out.size(); ++p) {
      while (segment + 1 < alignment.size() && alignment[segment + 1].from <= p) ++segment;
      const std::size_t delay = alignment.empty() ? 0 : alignment[segment].delay;
      const double dry = p >= delay && p - delay < in.size() ? in[p - delay] : 0.0;
      meter.add(static_cast<double>(out[p]) - dry);
    }
  }
  return meter.level();
}

std::string dbfs(double linear) {
  if (!(linear > 0.0)) return "-inf dBFS";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%+.2f dBFS", 20.0 * std::log10(linear));
  return buffer;
}

}  // namespace render
