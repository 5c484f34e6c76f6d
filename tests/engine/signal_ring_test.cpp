// The display ring: counts, wrap-around, windows that are not there yet,
// and copies taken while a write is under way.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/base/signal_ring.h"

namespace enginetest {
namespace {

using kit::SignalRing;

TEST(SignalRing, NewRingIsSilentAt48k) {
  auto ring = std::make_unique<SignalRing>();
  EXPECT_EQ(ring->count(), 0u);
  EXPECT_EQ(ring->sampleRate(), 48000.0);
  for (std::uint64_t k = 0; k < SignalRing::kCapacity; k += 997) EXPECT_EQ(ring->sample(k), 0.0f);
  float out[4];
  EXPECT_FALSE(ring->copyLatest(out, 4));
}

TEST(SignalRing, WindowsEndBackFromTheNewest) {
  auto ring = std::make_unique<SignalRing>();
  std::vector<float> values(100000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
  ring->write(values.data(), 1000);
  ring->write(values.data() + 1000, 99000);  // wraps more than once
  EXPECT_EQ(ring->count(), 100000u);
  struct Window {
    std::size_t n;
    std::uint64_t back;
    bool valid;
  };
  for (const Window w : {Window{2048, 0, true}, Window{2048, 47104, true},
                         Window{SignalRing::kCapacity, 0, true}, Window{2048, 63489, false},
                         Window{SignalRing::kCapacity + 1, 0, false}}) {
    std::vector<float> out(w.n);
    ASSERT_EQ(ring->copyLatest(out.data(), w.n, w.back), w.valid) << w.n << " back " << w.back;
    if (!w.valid) continue;
    const std::uint64_t start = 100000 - w.n - w.back;
    for (std::size_t i = 0; i < w.n; ++i) ASSERT_EQ(out[i], static_cast<float>(start + i));
  }
}

// Zeros written over a ring that already holds nothing but +0 only move the
// count; the contents stay right however writes of both kinds alternate.
TEST(SignalRing, ZerosAfterAnythingReadAsZeros) {
  auto ring = std::make_unique<SignalRing>();
  std::vector<float> ones(5, 1.0f), window(SignalRing::kCapacity);
  std::vector<float> want;
  const auto written = [&](std::size_t n, float v) { want.insert(want.end(), n, v); };
  ring->write(std::vector<float>(SignalRing::kCapacity, -2.0f).data(), SignalRing::kCapacity);
  written(SignalRing::kCapacity, -2.0f);
  ring->writeZeros(70000);  // the whole ring now +0
  written(70000, 0.0f);
  ring->writeZeros(10);  // count only
  written(10, 0.0f);
  ring->write(ones.data(), 5);
  written(5, 1.0f);
  ring->writeZeros(3);  // must store again
  written(3, 0.0f);
  ASSERT_EQ(ring->count(), want.size());
  ASSERT_TRUE(ring->copyLatest(window.data(), window.size()));
  for (std::size_t i = 0; i < window.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(window[i]),
              std::bit_cast<std::uint32_t>(want[want.size() - window.size() + i]))
        << i;
}

TEST(SignalRing, TooFewSamplesWrittenGiveNoWindow) {
  auto ring = std::make_unique<SignalRing>();
  std::vector<float> values(3000, 1.0f);
  ring->write(values.data(), 2047);
  std::vector<float> out(2048);
  EXPECT_FALSE(ring->copyLatest(out.data(), 2048));
  ring->write(values.data(), 1);
  EXPECT_TRUE(ring->copyLatest(out.data(), 2048));
  EXPECT_FALSE(ring->copyLatest(out.data(), 2048, 1));
}

// A copy taken while a write is under way (here from inside the write, as
// a reader on another thread would see it if the writer were held up half
// way): kept when the write does not reach the window, dropped when it has
// already overwritten part of it, although the published count has not
// moved yet.
TEST(SignalRing, CopiesOverlappingAWriteInProgress) {
  struct Case {
    std::size_t window;
    bool kept;
  };
  for (const Case c : {Case{2048, true}, Case{SignalRing::kCapacity - 512, true},
                       Case{SignalRing::kCapacity - 100, false}, Case{SignalRing::kCapacity, false}}) {
    auto ring = std::make_unique<SignalRing>();
    const auto value = [](std::uint64_t k) { return static_cast<float>(k & 0xFFFFFF); };
    ring->write(3 * SignalRing::kCapacity, [&](std::size_t i) { return value(i); });
    const std::uint64_t before = ring->count();
    std::vector<float> out(c.window);
    bool copied = false;
    ring->write(512, [&](std::size_t i) {
      if (i == 300) copied = ring->copyLatest(out.data(), out.size());
      return value(before + i);
    });
    EXPECT_EQ(copied, c.kept) << "window " << c.window;
    if (!copied) continue;
    for (std::size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], value(before - c.window + i)) << "window " << c.window << " at " << i;
  }
}

}  // namespace
}  // namespace enginetest
