#include "tests/engine/reference_exciter.h"

#include <algorithm>
#include <cmath>

#include "vexa/dsp/portable_math.h"

namespace reference {

// The engine's own elementary functions, the same bits on every platform.
namespace math = vexa::dsp::portable;
namespace {

constexpr double kPi = 3.141592653589793;

// Parameter ids: width, delta, hq, then seven per band, then mix.
constexpr int kWidth = 0, kDelta = 1, kHq = 2, kMix = 24;
int bandId(int band, int offset) { return 3 + 7 * band + offset; }

double besselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k <= 31; ++k) {
    term = term * ((x / (2.0 * k)) * (x / (2.0 * k)));
    sum = sum + term;
  }
  return sum;
}

void setSection(float& b0, float& b1, float& b2, float& a1, float& a2, bool high, double f,
                double rate, double divisor) {
  const double w = 2.0 * kPi * f / rate;
  const double alpha = math::sin(w) / divisor;
  const double c = math::cos(w);
  const double n = 1.0 + alpha;
  if (high) {
    b0 = static_cast<float>(((1.0 + c) / 2.0) / n);
    b1 = static_cast<float>(-(1.0 + c) / n);
    b2 = static_cast<float>(((1.0 + c) / 2.0) / n);
  } else {
    b0 = static_cast<float>(((1.0 - c) / 2.0) / n);
    b1 = static_cast<float>((1.0 - c) / n);
    b2 = static_cast<float>(((1.0 - c) / 2.0) / n);
  }
  a1 = static_cast<float>(-2.0 * c / n);
  a2 = static_cast<float>((1.0 - alpha) / n);
}

}  // namespace

Exciter::Exciter() {
  for (BandState& b : bands_)
    for (Channel& c : b.ch) {
      designFir(c.up1, 65);
      designFir(c.up2, 17);
      designFir(c.down1, 17);
      designFir(c.down2, 65);
    }
}

float Exciter::section(Section& s, float x) {
  const float y = s.b0 * x + s.z1;
  s.z1 = s.b1 * x - s.a1 * y + s.z2;
  s.z2 = s.b2 * x - s.a2 * y;
  return y;
}

float Exciter::glide(Glide& g) {
  g.current = g.current + (g.target - g.current) * g.coef;
  if (std::fabs(g.target - g.current) < 0.0001f) g.current = g.target;
  return g.current;
}

void Exciter::designFir(Fir& f, int n) {
  f.taps.assign(n, 0.0);
  const double c = (n - 1) / 2.0;
  for (int i = 0; i < n; ++i) {
    const double a = i - c;
    const double ideal = a != 0.0 ? math::sin(a * kPi / 2.0) / (a * kPi) : 0.5;
    const double window = besselI0(8.0 * std::sqrt(1.0 - (a / c) * (a / c))) / besselI0(8.0);
    f.taps[i] = ideal * window;
  }
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum = sum + f.taps[i];
  for (int i = 0; i < n; ++i) f.taps[i] = f.taps[i] / sum;
  f.line.assign(n + 1, 0.0f);
  f.position = 0;
}

void Exciter::push(Fir& f, float x) {
  f.position = (f.position + 1) % f.line.size();
  f.line[f.position] = x;
}

float Exciter::evaluate(const Fir& f, int o) {
  const std::uint64_t size = f.line.size();
  double y = 0.0;
  for (std::uint64_t k = 0; k < f.taps.size(); ++k) {
    // s(position - o - k), the index kept non-negative before the modulo.
    const std::uint64_t i = (f.position + 2 * size - o - k) % size;
    y = y + f.taps[k] * static_cast<double>(f.line[i]);
  }
  return static_cast<float>(y);
}

float Exciter::generate(Channel& c, float x) {
  c.peak = std::max(c.peakDecay * c.peak, std::fabs(x));
  c.slow = c.slow + (c.peak - c.slow) * c.slowCoef;
  const float m = std::max(0.01f, c.peak);
  const float v = x / m;
  const float e = std::fabs(v) - 0.6366f;
  const float o = 2.0f * (math::tanh(3.0f * v) / math::tanh(3.0f) - v);
  float d;
  if (c.peak > 0.01f)
    d = std::clamp((c.peak - c.slow) / c.peak, 0.0f, 1.0f);
  else
    d = 0.0f;
  float g;
  if (c.punch < 0.0f)
    g = 1.0f + c.punch * (1.0f - d);
  else
    g = 1.0f - c.punch * d;
  const float y = (e + (o - e) * c.character) * m * g;
  const float out = y - c.dcIn + c.dcCoef * c.dcOut;
  c.dcIn = y;
  c.dcOut = out;
  return out;
}

float Exciter::bandSample(BandState& b, Channel& c, float in, float amount) const {
  float x = in;
  for (Section& s : c.input) x = section(s, x);
  float h;
  if (hq_) {
    push(c.up1, x);
    push(c.up1, 0.0f);
    const float u0 = 2.0f * evaluate(c.up1, 1);
    const float u1 = 2.0f * evaluate(c.up1, 0);
    float w[4];
    push(c.up2, u0);
    push(c.up2, 0.0f);
    w[0] = 2.0f * evaluate(c.up2, 1);
    w[1] = 2.0f * evaluate(c.up2, 0);
    push(c.up2, u1);
    push(c.up2, 0.0f);
    w[2] = 2.0f * evaluate(c.up2, 1);
    w[3] = 2.0f * evaluate(c.up2, 0);
    for (float& s : w) s = generate(c, s);
    push(c.down1, w[0]);
    const float m0 = evaluate(c.down1, 0);
    push(c.down1, w[1]);
    push(c.down1, w[2]);
    const float m1 = evaluate(c.down1, 0);
    push(c.down1, w[3]);
    push(c.down2, m0);
    h = evaluate(c.down2, 0);
    push(c.down2, m1);
  } else {
    h = generate(c, x);
  }
  for (Section& s : c.harmonics) h = section(s, h);
  const float lp = h + (c.toneState - h) * b.toneCoef;
  c.toneState = lp;
  const float t = b.tone;
  return amount * ((h - lp) * (t < 0 ? 1 + t : 1) + lp * (t > 0 ? 1 - t : 1));
}

void Exciter::activate(double sampleRate, const Params& p) {
  rate_ = sampleRate;
  hq_ = p[kHq] > 0.5;
  const float smoothing = static_cast<float>(1.0 - math::exp(-1000.0 / (20.0 * sampleRate)));
  const double r = hq_ ? 4.0 * sampleRate : sampleRate;
  for (BandState& b : bands_) {
    b.lowEdge = 0;
    b.highEdge = 0;
    b.amount.coef = smoothing;
    for (Channel& c : b.ch) {
      c.peakDecay = static_cast<float>(math::exp(-1000.0 / (10.0 * r)));
      c.slowCoef = static_cast<float>(1.0 - math::exp(-1000.0 / (25.0 * r)));
      c.dcCoef = static_cast<float>(math::exp(-31.41592653589793 / r));
      c.peak = c.slow = c.dcIn = c.dcOut = 0;
    }
  }
  width_.coef = smoothing;
  mix_.coef = smoothing;
  dryGain_.coef = smoothing;
  delayL_.assign(37, 0.0f);
  delayR_.assign(37, 0.0f);
  delay_ = std::min<std::uint32_t>(delay_, 36);
  writeIndex_ = 0;
  delay_ = std::min<std::uint32_t>(36, hq_ ? 36 : 0);
  setSection(widthFilter_.b0, widthFilter_.b1, widthFilter_.b2, widthFilter_.a1, widthFilter_.a2,
             false, std::min(0.45 * sampleRate, 1200.0), sampleRate,
             2.0 * 0.7071067811865476);
  reset(p);
}

void Exciter::reset(const Params& p) {
  for (int j = 0; j < 3; ++j) {
    BandState& b = bands_[j];
    b.amount.target = p[bandId(j, 0)] > 0.5 ? static_cast<float>(p[bandId(j, 3)] / 100.0) : 0.0f;
    b.amount.current = b.amount.target;
    for (Channel& c : b.ch) {
      for (Section& s : c.input) s.z1 = s.z2 = 0;
      for (Section& s : c.harmonics) s.z1 = s.z2 = 0;
      c.dcIn = c.dcOut = c.peak = c.slow = 0;
      for (Fir* f : {&c.up1, &c.up2, &c.down1, &c.down2}) {
        std::fill(f->line.begin(), f->line.end(), 0.0f);
        f->position = 0;
      }
      c.toneState = 0;
    }
  }
  width_.target = width_.current = static_cast<float>(p[kWidth] / 100.0);
  mix_.target = mix_.current = static_cast<float>(p[kMix] / 100.0);
  dryGain_.target = dryGain_.current = p[kDelta] > 0.5 ? 0.0f : 1.0f;
  std::fill(delayL_.begin(), delayL_.end(), 0.0f);
  std::fill(delayR_.begin(), delayR_.end(), 0.0f);
  writeIndex_ = 0;
  widthFilter_.z1 = widthFilter_.z2 = 0;
}

void Exciter::process(const float* rawL, const float* rawR, float* outL, float* outR,
                      std::uint32_t frames, const Params& p) {
  // A sample that is not a number, infinite or beyond 2^32 in magnitude
  // counts as silence, for the dry path as for the bands.
  const auto usable = [](float x) { return std::isfinite(x) && std::fabs(x) <= 4294967296.0f; };
  std::vector<float> cleanL(frames), cleanR(frames);
  for (std::uint32_t i = 0; i < frames; ++i) {
    cleanL[i] = usable(rawL[i]) ? rawL[i] : 0.0f;
    cleanR[i] = usable(rawR[i]) ? rawR[i] : 0.0f;
  }
  const float* inL = cleanL.data();
  const float* inR = cleanR.data();
  for (std::uint32_t i = 0; i < frames; ++i) inputLog_.push_back((inL[i] + inR[i]) * 0.5f);

  width_.target = static_cast<float>(p[kWidth] / 100.0);
  mix_.target = static_cast<float>(p[kMix] / 100.0);
  dryGain_.target = p[kDelta] > 0.5 ? 0.0f : 1.0f;
  for (int j = 0; j < 3; ++j) {
    BandState& b = bands_[j];
    const double low = p[bandId(j, 1)], high = p[bandId(j, 2)];
    const double A = std::min(0.45 * rate_, std::min(low, high));
    const double B = std::min(0.45 * rate_, std::max(low, high));
    if (!(A == b.lowEdge && B == b.highEdge)) {
      b.lowEdge = A;
      b.highEdge = B;
      for (Channel& c : b.ch)
        for (Section* s : {c.input, c.harmonics}) {
          for (int k = 0; k < 2; ++k)
            setSection(s[k].b0, s[k].b1, s[k].b2, s[k].a1, s[k].a2, true, A, rate_,
                       1.4142135623730951);
          for (int k = 2; k < 4; ++k)
            setSection(s[k].b0, s[k].b1, s[k].b2, s[k].a1, s[k].a2, false, B, rate_,
                       1.4142135623730951);
        }
      b.toneCoef = static_cast<float>(math::exp(-2.0 * kPi * std::sqrt(A * B) / rate_));
    }
    b.amount.target = p[bandId(j, 0)] > 0.5 ? static_cast<float>(p[bandId(j, 3)] / 100.0) : 0.0f;
    for (Channel& c : b.ch) {
      c.character = static_cast<float>(std::clamp(p[bandId(j, 4)] / 100.0, 0.0, 1.0));
      c.punch = static_cast<float>(std::clamp(p[bandId(j, 6)] / 100.0, -1.0, 1.0));
      // Nothing heard since the last reset: the DC blocker holds what the
      // curve gives for silence, as if silence had always come before.
      if (c.peak == 0.0f && c.dcOut == 0.0f) {
        const float m = 0.01f;
        const float v = 0.0f / m;
        const float e = std::fabs(v) - 0.6366f;
        const float o = 2.0f * (math::tanh(3.0f * v) / math::tanh(3.0f) - v);
        const float g = c.punch < 0.0f ? 1.0f + c.punch * (1.0f - 0.0f) : 1.0f - c.punch * 0.0f;
        c.dcIn = (e + (o - e) * c.character) * m * g;
      }
    }
    b.tone = static_cast<float>(p[bandId(j, 5)] / 100.0);
  }

  for (std::uint32_t start = 0; start < frames; start += 256) {
    const std::uint32_t n = std::min<std::uint32_t>(256, frames - start);
    float scratch[3][2][256] = {};
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t f = start + i;
      const float xL = inL[f], xR = inR[f];
      for (int j = 0; j < 3; ++j) {
        BandState& b = bands_[j];
        const float a = glide(b.amount);
        if (a > 0) {
          scratch[j][0][i] = bandSample(b, b.ch[0], xL, a);
          scratch[j][1][i] = bandSample(b, b.ch[1], xR, a);
        } else {
          scratch[j][0][i] = 0;
          scratch[j][1][i] = 0;
        }
      }
      const float sumL = scratch[0][0][i] + scratch[1][0][i] + scratch[2][0][i];
      const float sumR = scratch[0][1][i] + scratch[1][1][i] + scratch[2][1][i];
      const float mid = (sumL + sumR) * 0.5f;
      const float y = section(widthFilter_, mid);
      const float w = glide(width_);
      const float m = glide(mix_);
      const float g = glide(dryGain_);
      const float side = (2 * y - mid) * w;
      const std::uint64_t len = delayL_.size();
      writeIndex_ = (writeIndex_ + 1) % len;
      delayL_[writeIndex_] = xL;
      const float dryL = delayL_[(len - delay_ + writeIndex_) % len];
      float oL = sumL + dryL + side;
      if (m != 1 || g != 1) oL = (oL - dryL) * m + g * dryL;
      delayR_[writeIndex_] = xR;
      const float dryR = delayR_[(len - delay_ + writeIndex_) % len];
      float oR = sumR + dryR - side;
      if (m != 1 || g != 1) oR = (oR - dryR) * m + g * dryR;
      outL[f] = oL;
      outR[f] = oR;
    }
    for (int j = 0; j < 3; ++j)
      for (std::uint32_t i = 0; i < n; ++i)
        bandLog_[j].push_back((scratch[j][0][i] + scratch[j][1][i]) * 0.5f);
  }
}

}  // namespace reference
