#include "tools/render/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "tools/render/cpu_clock.h"

namespace render {

namespace {

constexpr int kBarWidth = 30;
constexpr double kRedrawSeconds = 0.1;

}  // namespace

std::string progressLine(double fraction, double audioDone, double audioTotal, double elapsed) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(std::floor(fraction * kBarWidth));
  std::string line(kBarWidth + 2, '.');
  line.front() = '[';
  line.back() = ']';
  line.replace(1, static_cast<std::size_t>(filled), static_cast<std::size_t>(filled), '#');
  char rest[128];
  std::snprintf(rest, sizeof rest, " %3.0f%%  %.1f of %.1f s  elapsed %.1f s", fraction * 100.0,
                audioDone, audioTotal, elapsed);
  line += rest;
  if (elapsed > 0.0 && audioDone > 0.0) {
    std::snprintf(rest, sizeof rest, "  %.0fx real time", audioDone / elapsed);
    line += rest;
  }
  return line;
}

ProgressBar::ProgressBar(bool enabled, double sampleRate, std::FILE* out)
    : enabled_(enabled), sampleRate_(sampleRate), out_(out), start_(wallSeconds()) {}

ProgressBar::~ProgressBar() { clear(); }

void ProgressBar::update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_) return;
  const double now = wallSeconds();
  if (lastDraw_ >= 0.0 && now - lastDraw_ < kRedrawSeconds && done < total) return;
  lastDraw_ = now;
  draw(done, total);
}

void ProgressBar::draw(std::uint64_t done, std::uint64_t total) {
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const std::string line =
      progressLine(fraction, static_cast<double>(done) / sampleRate_,
                   static_cast<double>(total) / sampleRate_, wallSeconds() - start_);
  // Spaces wipe what a longer earlier line left.
  const std::size_t pad = drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0;
  std::fprintf(out_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
  std::fflush(out_);
  drawnWidth_ = std::max(drawnWidth_, line.size());
}

void ProgressBar::clear() {
  if (!enabled_ || drawnWidth_ == 0) return;
  std::fprintf(out_, "\r%s\r", std::string(drawnWidth_, ' ').c_str());
  std::fflush(out_);
  drawnWidth_ = 0;
}

bool progressWanted(bool quiet, double inputSeconds) {
  return !quiet && inputSeconds > kProgressMinSeconds && ::isatty(STDERR_FILENO) == 1;
}

}  // namespace render
