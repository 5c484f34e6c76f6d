#include "kit/ui/stage/spectrum_trace.h"

#include <algorithm>
#include <cmath>

#include "kit/base/signal_ring.h"
#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/ui/stage/frequency_axis.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {


// The warm-up replays at most this many samples: with the window in front
// of it, the oldest copied sample stays well inside the 65536-sample ring.
constexpr double kWarmUpSeconds = 0.5;
constexpr std::uint64_t kWarmUpMaxSamples = 47104;
constexpr double kWarmUpRate = 60;  // windows per second of replay
constexpr float kWarmUpFall = 0.6f;  // dB per replayed window: 36 dB/s at 60 a second

// A rate the column maths can use: a ring whose rate was never sane shows
// nothing rather than converting infinities into bin numbers.
bool usableRate(double rate) { return rate > 0 && std::isfinite(rate); }

struct GridLine {
  double hz;
  const char* label;
};
constexpr GridLine kGrid[] = {{100, "100"}, {1000, "1k"}, {10000, "10k"}};

}  // namespace

SpectrumTrace::SpectrumTrace(const SignalRing& ring, int kind, Colour colour)
    : ring_(&ring),
      kind_(kind),
      colour_(std::move(colour)),
      fft_(kWindow),
      window_(kWindow),
      twiddles_(kWindow / 2),
      frame_(kWindow),
      spectrum_(kBins, -120.0f),
      ahead_(kBins, -120.0f),
      points_(kColumns, kFloorDb),
      columnEdges_(kColumns + 1) {
  fft::fillHannWindow(window_);
  fft::fillTwiddles(twiddles_);
  // Column i spans 20 * 1000^(i/256) .. 20 * 1000^((i+1)/256) Hz.
  for (std::size_t i = 0; i <= kColumns; ++i)
    columnEdges_[i] =
        kAxisLowHz * std::pow(1000.0, static_cast<double>(i) / static_cast<double>(kColumns));
}

bool SpectrumTrace::readWindow(std::uint64_t back) const {
  return ring_->copyLatest(frame_.data(), kWindow, back);
}

void SpectrumTrace::transform(std::span<float> levels) const {
  fft::placeWindowed(frame_, window_, fft_);
  fft::transformReordered(fft_, twiddles_);
  // The Hann window halves a sine's amplitude, so 4 / N brings a full-scale
  // sine at a bin centre to 1 (0 dB). The floor keeps silence at -120 dB.
  constexpr float kScale = 4.0f / static_cast<float>(kWindow);
  for (std::size_t k = 0; k < kBins; ++k) {
    const float magnitude = std::hypot(fft_[k].re, fft_[k].im) * kScale;
    levels[k] = 20.0f * std::log10(std::max(1e-6f, magnitude));
  }
}

float SpectrumTrace::columnLevel(std::span<const float> levels, std::size_t i, double binWidth) const {
  const double lo = columnEdges_[i];
  const double hi = columnEdges_[i + 1];
  if (binWidth > hi - lo) {
    // Narrower than a bin: read between the two nearest bins. The index
    // stops at 1022 so that its right neighbour is still a bin.
    const double p = (lo + hi) / 2 / binWidth;
    const std::size_t j = std::min<std::size_t>(kBins - 2, static_cast<std::size_t>(p));
    const double t = p - static_cast<double>(j);
    return static_cast<float>(levels[j] + (levels[j + 1] - levels[j]) * t);
  }
  // Wider than a bin: the loudest bin in the column's span.
  const std::size_t first = static_cast<std::size_t>(lo / binWidth);
  const std::size_t last = std::min(kBins - 1, static_cast<std::size_t>(hi / binWidth));
  float v = kFloorDb;
  for (std::size_t k = first; k <= last; ++k) v = std::max(v, levels[k]);
  return v;
}

void SpectrumTrace::takeColumns(float decay) {
  const double binWidth = ring_->sampleRate() / static_cast<double>(kWindow);
  for (std::size_t i = 0; i < kColumns; ++i)
    points_[i] = std::max(points_[i] - decay, columnLevel(spectrum_, i, binWidth));
}

void SpectrumTrace::fall(float decay) {
  for (float& p : points_) p = std::max(p - decay, kFloorDb);
}

void SpectrumTrace::warmUp() {
  // Replays the last half second at 60 windows a second, oldest first, so
  // that a newly opened editor shows what just played instead of an empty
  // stage that fills up over the next frames.
  const double rate = ring_->sampleRate();
  if (!usableRate(rate)) return;
  const std::uint64_t hop = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(rate / kWarmUpRate));
  std::uint64_t span =
      std::min(static_cast<std::uint64_t>(rate * kWarmUpSeconds), kWarmUpMaxSamples);
  span -= span % hop;
  for (std::uint64_t back = span; back >= hop; back -= hop) {
    if (!readWindow(back)) continue;
    transform(spectrum_);
    takeColumns(kWarmUpFall);
  }
}

void SpectrumTrace::update(double dt) {
  if (!warmed_) {
    warmed_ = true;
    warmUp();
  }
  const float decay = static_cast<float>(kFallPerSecond * dt);
  const std::uint64_t count = ring_->count();
  const bool advanced = count != lastCount_;
  lastCount_ = count;
  // A window the writer overtook while it was copied is dropped: that frame
  // only falls.
  if (advanced && usableRate(ring_->sampleRate()) && readWindow(0)) {
    transform(spectrum_);
    takeColumns(decay);
  } else {
    fall(decay);
  }
}

bool SpectrumTrace::animating() const {
  if (std::any_of(points_.begin(), points_.end(), [](float p) { return p > kFloorDb; })) return true;
  const std::uint64_t count = ring_->count();
  if (count == lastCount_) return false;
  // Before its first update the trace has not replayed the ring yet.
  if (!warmed_) return true;
  // Every column rests at the floor: the next frame changes the picture only
  // if the newest window lifts one above it (columns below the floor are
  // drawn at the floor, so their falling further shows nothing).
  return newestWindowShows(count);
}

bool SpectrumTrace::newestWindowShows(std::uint64_t count) const {
  if (count == aheadCount_) return aheadShows_;
  aheadCount_ = count;
  aheadShows_ = false;
  // A window that cannot be read whole makes the next frame only fall.
  if (!usableRate(ring_->sampleRate()) || !readWindow(0)) return false;
  // Silence reads -120 dB in every bin: nothing to transform.
  if (std::all_of(frame_.begin(), frame_.end(), [](float s) { return s == 0.0f; })) return false;
  transform(ahead_);
  const double binWidth = ring_->sampleRate() / static_cast<double>(kWindow);
  for (std::size_t i = 0; i < kColumns && !aheadShows_; ++i)
    aheadShows_ = columnLevel(ahead_, i, binWidth) > kFloorDb;
  return aheadShows_;
}

vg::Color SpectrumTrace::currentColour() const { return colour_ ? colour_() : colour(palette::kDim); }

void SpectrumTrace::draw(vg::Context& context, Rect area, float glow) {
  const float bottom = area.y + area.height;
  const float right = area.x + area.width;
  const auto columnX = [&](std::size_t i) {
    return area.x + (static_cast<float>(i) + 0.5f) / static_cast<float>(kColumns) * area.width;
  };
  const auto columnY = [&](std::size_t i) { return levelToY(area, points_[i]); };

  if (kind_ == kInput) {
    for (const GridLine& line : kGrid) {
      const float x = frequencyToX(area, line.hz);
      context.beginPath();
      context.moveTo(x, area.y);
      context.lineTo(x, bottom);
      context.strokeWidth(1);
      context.strokeColor(colour(palette::kLine, 0.45f));
      context.stroke();
      drawText(context, x + 4, bottom - 4, line.label, "mono", 9, colour(palette::kMuted),
               vg::kAlignLeft | vg::kAlignBottom);
    }
  }

  const vg::Color c = currentColour();
  const bool band = kind_ != kInput;

  context.beginPath();
  context.moveTo(area.x, bottom);
  for (std::size_t i = 0; i < kColumns; ++i) context.lineTo(columnX(i), columnY(i));
  context.lineTo(right, bottom);
  context.fillColor(vg::withAlpha(c, band ? 0.28f : 0.16f));
  context.fill();

  context.beginPath();
  context.moveTo(columnX(0), columnY(0));
  for (std::size_t i = 1; i < kColumns; ++i) context.lineTo(columnX(i), columnY(i));
  if (band)
    glowStroke(context, c, 1.5f, glow);
  else
    glowStroke(context, vg::withAlpha(c, 0.8f), 1.25f, glow * 0.5f);
}

}  // namespace kit::ui
