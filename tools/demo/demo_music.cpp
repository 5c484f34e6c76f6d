#include "tools/demo/demo_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // seconds at 120 beats per minute
constexpr int kBars = 4;

// The chord of each bar (A minor, F, C, G) and the bass root under it.
constexpr int kChords[kBars][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
constexpr int kRoots[kBars] = {33, 29, 36, 31};
// Bass steps per eighth note, in semitones above the root.
constexpr int kBassSteps[8] = {0, 0, 12, 0, 0, 12, 0, 7};

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Repeatable white noise in [-1, 1).
class Noise {
 public:
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x9E3779B9u;
};

// A sawtooth with its corners smoothed over one sample (a polynomial band
// limit), so that the demo itself brings no aliasing of its own.
class Saw {
 public:
  double next(double hz, double rate) {
    const double dt = hz / rate;
    double out = 2.0 * phase_ - 1.0;
    if (phase_ < dt) {
      const double t = phase_ / dt;
      out -= t + t - t * t - 1.0;
    } else if (phase_ > 1.0 - dt) {
      const double t = (phase_ - 1.0) / dt;
      out -= t * t + t + t + 1.0;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
  }

 private:
  double phase_ = 0.0;
};

class LowPass {
 public:
  double next(double x, double hz, double rate) {
    y_ += (1.0 - std::exp(-2.0 * kPi * hz / rate)) * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

class Mix {
 public:
  explicit Mix(int rate)
      : rate_(rate), left_(static_cast<std::size_t>(kSeconds * rate), 0.0),
        right_(left_.size(), 0.0) {}

  double rate() const { return rate_; }
  std::size_t frames() const { return left_.size(); }
  std::size_t frameAt(double seconds) const {
    return static_cast<std::size_t>(std::llround(seconds * rate_));
  }
  void add(std::size_t frame, double l, double r) {
    if (frame >= left_.size()) return;
    left_[frame] += l;
    right_[frame] += r;
  }
  host::Signal finish() const;

 private:
  double rate_;
  std::vector<double> left_, right_;
};

host::Signal Mix::finish() const {
  double peak = 0.0;
  for (std::size_t i = 0; i < left_.size(); ++i)
    peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
  const double gain = peak > 0.0 ? kPeak / peak : 0.0;
  // A short fade at the very end, so the file does not stop with a click.
  const double fade = 0.05 * rate_;
  host::Signal out(2, std::vector<float>(left_.size()));
  for (std::size_t i = 0; i < left_.size(); ++i) {
    const double g = gain * std::min(1.0, static_cast<double>(left_.size() - i) / fade);
    out[0][i] = static_cast<float>(left_[i] * g);
    out[1][i] = static_cast<float>(right_[i] * g);
  }
  return out;
}

void kick(Mix& mix, double at, Noise& noise) {
  const std::size_t start = mix.frameAt(at);
  double phase = 0.0;
  for (std::size_t i = 0; i < mix.frameAt(0.4); ++i) {
    const double t = static_cast<double>(i) / mix.rate();
    phase += 2.0 * kPi * (45.0 + 110.0 * std::exp(-t / 0.04)) / mix.rate();
    const double x = 0.9 * std::sin(phase) * std::exp(-t / 0.18) +
                     0.25 * noise.next() * std::exp(-t / 0.003);
    mix.add(start + i, x, x);
  }
}

void snare(Mix& mix, double at, Noise& noise) {
  const std::size_t start = mix.frameAt(at);
  double previous = 0.0;
  for (std::size_t i = 0; i < mix.frameAt(0.3); ++i) {
    const double t = static_cast<double>(i) / mix.rate();
    const double n = noise.next();
    const double rattle = n - 0.6 * previous;  // tilted towards the highs
    previous = n;
    const double x = 0.3 * std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.07) +
                     0.35 * rattle * std::exp(-t / 0.12);
    mix.add(start + i, x, x);
  }
}

void hat(Mix& mix, double at, double level, double decay, Noise& noise) {
  const std::size_t start = mix.frameAt(at);
  double previous = 0.0;
  for (std::size_t i = 0; i < mix.frameAt(5.0 * decay); ++i) {
    const double t = static_cast<double>(i) / mix.rate();
    const double n = noise.next();
    const double x = level * 0.5 * (n - previous) * std::exp(-t / decay);
    previous = n;
    mix.add(start + i, 0.75 * x, x);  // a little to the right
  }
}

void bassNote(Mix& mix, double at, double length, double hz) {
  const std::size_t start = mix.frameAt(at);
  Saw saw;
  LowPass filter;
  for (std::size_t i = 0; i < mix.frameAt(length + 0.01); ++i) {
    const double t = static_cast<double>(i) / mix.rate();
    const double env = std::min(1.0, t / 0.005) * (0.6 + 0.4 * std::exp(-t / 0.08)) *
                       std::clamp((length + 0.01 - t) / 0.01, 0.0, 1.0);
    const double x = 0.35 * env *
                     filter.next(saw.next(hz, mix.rate()), 200.0 + 900.0 * std::exp(-t / 0.06),
                                 mix.rate());
    mix.add(start + i, x, x);
  }
}

void padChord(Mix& mix, double at, double length, const int (&notes)[3]) {
  const std::size_t start = mix.frameAt(at);
  const double release = 0.3;
  for (int note : notes) {
    // Each side hears its own slightly detuned voice: a wide pad.
    Saw left, right;
    LowPass filterLeft, filterRight;
    const double hz = noteHz(note);
    for (std::size_t i = 0; i < mix.frameAt(length + release); ++i) {
      const double t = static_cast<double>(i) / mix.rate();
      const double env = std::min(1.0, t / 0.4) * std::clamp((length + release - t) / release, 0.0, 1.0);
      const double l = filterLeft.next(left.next(hz * 0.997, mix.rate()), 1500.0, mix.rate());
      const double r = filterRight.next(right.next(hz * 1.003, mix.rate()), 1500.0, mix.rate());
      mix.add(start + i, 0.09 * env * l, 0.09 * env * r);
    }
  }
}

}  // namespace

host::Signal music(int sampleRate) {
  Mix mix(sampleRate);
  Noise noise;
  const double bar = 4 * kBeat;
  for (int b = 0; b < kBars; ++b) {
    const double barStart = b * bar;
    padChord(mix, barStart, bar, kChords[b]);
    for (int e = 0; e < 8; ++e)
      bassNote(mix, barStart + e * kBeat / 2, 0.2, noteHz(kRoots[b] + kBassSteps[e]));
    for (int beat = 0; beat < 4; ++beat) {
      kick(mix, barStart + beat * kBeat, noise);
      if (beat % 2 == 1) snare(mix, barStart + beat * kBeat, noise);
    }
    for (int e = 0; e < 8; ++e) {
      const bool open = e == 7;
      hat(mix, barStart + e * kBeat / 2, e % 2 == 1 ? 0.6 : 0.35, open ? 0.12 : 0.015, noise);
    }
  }
  return mix.finish();
}

}  // namespace demo
