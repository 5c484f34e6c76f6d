// The engine's output for every factory preset, HQ off and on, at 44.1 and
// 48 kHz, against the hashes recorded when it was last meant to change: a
// faster engine must give the same bits, and a build for another platform
// must give them too. engine_preset_hashes prints the lines to record.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "tests/engine/preset_renders.h"

namespace enginetest {
namespace {

struct Recorded {
  const char* preset;
  double rate;
  bool hq;
  std::uint64_t hash;
};

const Recorded kRecorded[] = {
    {"Warm Body", 44100, false, 0x213d41cf0d3e580eull},
    {"Warm Body", 44100, true, 0x7b7b0dfa92b6a756ull},
    {"Warm Body", 48000, false, 0x9a5a764fe626722dull},
    {"Warm Body", 48000, true, 0xba77d3412026e9aeull},
    {"Tape Glow", 44100, false, 0xaba2b76324050ad2ull},
    {"Tape Glow", 44100, true, 0xab3c3b503b1aa96full},
    {"Tape Glow", 48000, false, 0x8c5481be4b44a0fbull},
    {"Tape Glow", 48000, true, 0x64cf1a75772db7dcull},
    {"Round Bass", 44100, false, 0xdef207f1a3ed8484ull},
    {"Round Bass", 44100, true, 0x9aebdde6867e012eull},
    {"Round Bass", 48000, false, 0x81c925a6db343410ull},
    {"Round Bass", 48000, true, 0x1a5d47b85d21fc1full},
    {"Soft Pad", 44100, false, 0x5e01ac08cf607630ull},
    {"Soft Pad", 44100, true, 0x36158b74775856a0ull},
    {"Soft Pad", 48000, false, 0x469cdadafa01fa74ull},
    {"Soft Pad", 48000, true, 0x994914d22de0b502ull},
    {"Shine", 44100, false, 0x6d17c6efe8751507ull},
    {"Shine", 44100, true, 0x49796c750dea40a2ull},
    {"Shine", 48000, false, 0xdcb52be3a8aa3aa5ull},
    {"Shine", 48000, true, 0x49d9ac7bb5641e2aull},
    {"Glass", 44100, false, 0x2f60d199f0330b9bull},
    {"Glass", 44100, true, 0xd24d2989ea963b84ull},
    {"Glass", 48000, false, 0xfd692f56ed4f90e3ull},
    {"Glass", 48000, true, 0xc2dccfd8d69f58c0ull},
    {"Polish", 44100, false, 0x039d0e024790f030ull},
    {"Polish", 44100, true, 0x02cab4c478adda4bull},
    {"Polish", 48000, false, 0x15c8f100b3e3aa37ull},
    {"Polish", 48000, true, 0xc754c39f1052f963ull},
    {"Bright Keys", 44100, false, 0x50f126cd53d6b32dull},
    {"Bright Keys", 44100, true, 0x3ab0c50f4448777cull},
    {"Bright Keys", 48000, false, 0x469c4dc90d689023ull},
    {"Bright Keys", 48000, true, 0x4f6cf77f9db5da8dull},
    {"Bite", 44100, false, 0x23156f01f0ab75d5ull},
    {"Bite", 44100, true, 0x593619fe2f98e8afull},
    {"Bite", 48000, false, 0x956a186b7e656723ull},
    {"Bite", 48000, true, 0xc7c4b136abc54bffull},
    {"Crunch", 44100, false, 0xf4afa65ed9f2419bull},
    {"Crunch", 44100, true, 0x2e219788565f4124ull},
    {"Crunch", 48000, false, 0x8cd3c13c1f055ffcull},
    {"Crunch", 48000, true, 0xc8d802339c50e1e3ull},
    {"Snarl", 44100, false, 0x7d33f0c38be1389bull},
    {"Snarl", 44100, true, 0x81b2c81aac6b3c95ull},
    {"Snarl", 48000, false, 0x54f8619298e16dfeull},
    {"Snarl", 48000, true, 0xd4bc0083d02f3741ull},
    {"Edge", 44100, false, 0xb5723265b38ca172ull},
    {"Edge", 44100, true, 0xabbc9024b9c94cd6ull},
    {"Edge", 48000, false, 0x2d146cf4bea869b6ull},
    {"Edge", 48000, true, 0x5ba7baf6ab2c44fdull},
    {"Air", 44100, false, 0x075ad579b6272bfcull},
    {"Air", 44100, true, 0x782b7c558c206064ull},
    {"Air", 48000, false, 0xebb7eb5a953eeba0ull},
    {"Air", 48000, true, 0xa76af8b1713ed386ull},
    {"Breath", 44100, false, 0x684e1919c0684c6eull},
    {"Breath", 44100, true, 0xaa8f079f1a443e5cull},
    {"Breath", 48000, false, 0x8e108bf0503fd784ull},
    {"Breath", 48000, true, 0xb76dc1b123e7767bull},
    {"Silk", 44100, false, 0x8a3b089d0aa37f5cull},
    {"Silk", 44100, true, 0x0896d30a9c996d82ull},
    {"Silk", 48000, false, 0xbc3f7aa10c9f4b87ull},
    {"Silk", 48000, true, 0xdcb054c228875c24ull},
    {"Vocal Presence", 44100, false, 0xa572c57e1f8d0d07ull},
    {"Vocal Presence", 44100, true, 0x161dd1662bb93f30ull},
    {"Vocal Presence", 48000, false, 0xc6a5a8bec90b47a6ull},
    {"Vocal Presence", 48000, true, 0x913894abb6c7f0c7ull},
    {"Drum Snap", 44100, false, 0x868036e84842125cull},
    {"Drum Snap", 44100, true, 0x8aac2a0ffc9fa5f8ull},
    {"Drum Snap", 48000, false, 0xef1726ba7e18e8b5ull},
    {"Drum Snap", 48000, true, 0x2f33c1b6feaa2b44ull},
    {"Kick Click", 44100, false, 0x25707a05d2e12913ull},
    {"Kick Click", 44100, true, 0xf1e6665caef372b0ull},
    {"Kick Click", 48000, false, 0x5ea7a92252f8cb29ull},
    {"Kick Click", 48000, true, 0x56e62217ee6d31b3ull},
    {"Guitar Bloom", 44100, false, 0x7e0686b51b3e5d03ull},
    {"Guitar Bloom", 44100, true, 0x239f4ce875e3b663ull},
    {"Guitar Bloom", 48000, false, 0x150a6b9e63ed4130ull},
    {"Guitar Bloom", 48000, true, 0x16211858fdc89dafull},
    {"Mix Sparkle", 44100, false, 0xbf556ee61835f20eull},
    {"Mix Sparkle", 44100, true, 0x19f3f6ed2c07f3d5ull},
    {"Mix Sparkle", 48000, false, 0x64f6ca09ab153b3eull},
    {"Mix Sparkle", 48000, true, 0x80ddb1a641939f13ull},
};

std::string hex(std::uint64_t h) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

TEST(FactoryPresetRenders, MatchTheRecordedHashes) {
  const std::vector<PresetRender> renders = presetRenders();
  ASSERT_EQ(renders.size(), std::size(kRecorded)) << "a factory preset was added or removed";
  for (std::size_t i = 0; i < renders.size(); ++i) {
    const PresetRender& r = renders[i];
    const Recorded& want = kRecorded[i];
    ASSERT_EQ(r.preset, want.preset);
    ASSERT_EQ(r.rate, want.rate);
    ASSERT_EQ(r.hq, want.hq);
    const std::uint64_t got = streamHash(renderPreset(r, vexa::dsp::Engine::fastestKernel()));
    EXPECT_EQ(hex(got), hex(want.hash)) << r.preset << ", " << r.rate << " Hz" << (r.hq ? ", HQ" : "");
  }
}

}  // namespace
}  // namespace enginetest
