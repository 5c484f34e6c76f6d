// What the audio benchmarks share: the same noise on every run, the calling
// thread's CPU clock, and the cost of audio as a percent of one core.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench_audio {

// Full-scale noise, the same on every run.
inline std::vector<float> noise(std::size_t n, std::uint32_t seed) {
  std::vector<float> v(n);
  std::uint32_t x = seed;
  for (float& s : v) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<float>(static_cast<std::int32_t>(x)) / 2147483648.0f;
  }
  return v;
}

inline double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU seconds per second of audio, in percent of one core, over the timed
// loop that started at cpuStart and processed `frames` per iteration.
inline void reportCorePercent(benchmark::State& state, double cpuStart, double frames, double rate) {
  const double cpu = threadCpuSeconds() - cpuStart;
  const double audio = static_cast<double>(state.iterations()) * frames / rate;
  state.counters["core_pct"] = 100.0 * cpu / audio;
}

// The timed loop of an audio benchmark: 48 blocks of stereo noise cycled
// through (so that no two calls in a row see the same input), each block
// given to processBlock(left, right), then the cost reported as core_pct.
template <class ProcessBlock>
void timeNoiseBlocks(benchmark::State& state, std::size_t block, double rate, ProcessBlock&& processBlock) {
  const std::vector<float> left = noise(48 * block, 1), right = noise(48 * block, 2);
  std::size_t offset = 0;
  const double cpuStart = threadCpuSeconds();
  for (auto _ : state) {
    processBlock(&left[offset], &right[offset]);
    offset = (offset + block) % left.size();
  }
  reportCorePercent(state, cpuStart, static_cast<double>(block), rate);
}

// Other work on the machine only ever adds time: with repetitions, the
// minimum is the figure to quote.
inline double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace bench_audio
