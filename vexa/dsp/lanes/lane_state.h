// The state of up to W/2 bands laid out side by side for the vector
// kernels: lane 2*slot + channel holds one band channel, every value as an
// array over the lanes. Plain data only, shared by code compiled for
// different instruction sets, so it carries no functions of its own.
#pragma once

#include <cstdint>

namespace vexa::dsp::lanes {

// Histories of the half-band stages, as doubles (exact copies of the float
// samples) in the history rows of the kernels' packed arrays (LaneScratch):
// as many samples as each stage's line holds, so the memory moves in and
// out without loss. The up-samplers' lines alternate sample and zero; only
// the samples are kept.
inline constexpr int kUp1History = 33;    // 65 taps: 66 slots, 33 samples
inline constexpr int kUp2History = 9;     // 17 taps: 18 slots, 9 samples
inline constexpr int kDown1History = 18;  // 17 taps: 18 slots
inline constexpr int kDown2History = 66;  // 65 taps: 66 slots

inline constexpr int kSections = 8;  // input band filter 0-3, harmonics band filter 4-7

template <int W>
struct alignas(64) LaneState {
  float b0[kSections][W], b1[kSections][W], b2[kSections][W], a1[kSections][W],
      a2[kSections][W], z1[kSections][W], z2[kSections][W];
  float dcCoef[W], dcIn[W], dcOut[W], character[W], punch[W], peak[W], slow[W], peakDecay[W],
      slowCoef[W];
  float toneCoef[W], toneHigh[W], toneLow[W], toneState[W];
};

// A short form of one J-tap sum that gives the same float nearly always,
// and says when it might not. A half-band filter's taps are symmetric, and
// every second one is zero but for the rounding of a sine (some 1e-17):
// the short form adds the sample pairs that share a tap first, takes one
// product per pair, and leaves the near-zero taps out. Its double result
// lies within bound * max|sample| of the full sum's (the dropped taps' sum
// plus both sums' worst rounding, with room to spare), so where every
// value within that distance rounds to one float, that float is the full
// sum's too; elsewhere the full sum is taken.
struct ShortSum {
  static constexpr int kMaxTerms = 33;
  int terms = 0;
  double tap[kMaxTerms];
  int first[kMaxTerms];   // the tap index whose sample each term reads
  int second[kMaxTerms];  // its mirror, or -1 for a term of one sample
  double bound = 0.0;
};

// The half-band taps, the same for every lane: split by parity where an
// up-sampler's zero-stuffed line makes every other product exactly zero.
struct HalfbandTaps {
  double up1Even[33], up1Odd[32];  // taps 0, 2, .. 64 and 1, 3, .. 63 of 65
  double up2Even[9], up2Odd[8];    // of 17
  double down1[17];
  double down2[65];
  ShortSum up1EvenShort, up1OddShort, up2EvenShort, up2OddShort, down1Short, down2Short;
};

// One run of frames in which the same bands are active.
struct LaneRun {
  const float* inL;
  const float* inR;
  std::uint32_t frames;  // at most kRunFrames
  bool oversampled;
  int lanes;             // lanes in use, from 0: two per band slot
  const float* amounts;  // rows of W floats: each lane its band's amount
  std::uint32_t amountStride;  // W: a row per frame; 0: one row for all frames
  float* results;        // frames rows of W floats, lane 2 * slot + channel
  const HalfbandTaps* taps;
  float tanhOfThree;
  bool scalarTanh;  // portable::tanh lane by lane instead of the vector form
};

inline constexpr std::uint32_t kRunFrames = 256;

// Working memory of one kernel call, in chunks of kChunk frames, every
// array packed: rows of only the lanes in use (`lanes` floats or doubles),
// one after the other. Each stage reads what the one before wrote, behind
// the history rows it keeps; the oversampled signals are held as their
// phases (u as u[2r], u[2r + 1]; the generator's in and out as the four
// phases of each frame; the signal at twice the rate after it likewise),
// so that every tap of every filter reads one straight run. Each array has
// room behind for a whole group of outputs or a vector's last read. The
// history rows hold the oversampling memory of the bands in the lanes from
// one call to the next (gather and scatter move it in and out).
template <int W>
struct alignas(64) LaneScratch {
  static constexpr int kChunk = 128;
  static constexpr int kPad = 64;
  static constexpr int kXRows = kUp1History;  // x: up-sampler 1's input
  static constexpr int kURows = 5;            // u: 9 samples as 5 + 4
  static constexpr int kGRows = 5;            // generator out: 18 samples over 4 phases
  static constexpr int kMidRows = 33;         // twice the rate: 66 samples over 2 phases
  alignas(64) float a[2][kChunk * W + kPad];  // this chunk's and the next's
  alignas(64) double x[(kXRows + 2 * kChunk) * W + kPad];  // the next chunk's behind
  alignas(64) double ue[(kURows + kChunk) * W + kPad];
  alignas(64) double uo[(kURows + kChunk) * W + kPad];
  alignas(64) float w[4][kChunk * W + kPad];
  alignas(64) double g[4][(kGRows + kChunk) * W + kPad];
  alignas(64) double mid[2][(kMidRows + kChunk) * W + kPad];
  alignas(64) float h[kChunk * W + kPad];
  // The generator's samples, envelopes and shaped values.
  static constexpr int kPacked = 4 * kChunk * W + kPad;
  alignas(64) float px[kPacked], peak[kPacked], slow[kPacked], shaped[kPacked];
};

}  // namespace vexa::dsp::lanes
