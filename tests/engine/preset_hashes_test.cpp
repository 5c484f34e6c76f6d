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
    {"Warm Body", 44100, false, 0x56474e73fbbfdae5ull},
    {"Warm Body", 44100, true, 0x940f15893c70b5e0ull},
    {"Warm Body", 48000, false, 0xa95fbc93a3dff5c7ull},
    {"Warm Body", 48000, true, 0x5369e2b4f1126267ull},
    {"Tape Glow", 44100, false, 0x28050aa31e2d841dull},
    {"Tape Glow", 44100, true, 0xa71fc50e4d986be1ull},
    {"Tape Glow", 48000, false, 0x155229e44b690923ull},
    {"Tape Glow", 48000, true, 0x264e47145a3cc795ull},
    {"Round Bass", 44100, false, 0xd60fe74558872779ull},
    {"Round Bass", 44100, true, 0xf777791ff703799eull},
    {"Round Bass", 48000, false, 0x3f14b4b3273fd149ull},
    {"Round Bass", 48000, true, 0x8526f9a178885d28ull},
    {"Soft Pad", 44100, false, 0xf361698abe577417ull},
    {"Soft Pad", 44100, true, 0xca9a086f110884e9ull},
    {"Soft Pad", 48000, false, 0x72fc50dd18f79ed2ull},
    {"Soft Pad", 48000, true, 0xbff941a753a2db3full},
    {"Shine", 44100, false, 0x09d6d3c2bd6396e9ull},
    {"Shine", 44100, true, 0xd70b1f4c97b156f8ull},
    {"Shine", 48000, false, 0x0e93c229fb664e89ull},
    {"Shine", 48000, true, 0x67645588f7503558ull},
    {"Glass", 44100, false, 0xc81fa05ee7685e49ull},
    {"Glass", 44100, true, 0x614423eacaa8bcbdull},
    {"Glass", 48000, false, 0x2ecc9960ff191abfull},
    {"Glass", 48000, true, 0x33534e402c24d4acull},
    {"Polish", 44100, false, 0x663f4f4892af36c0ull},
    {"Polish", 44100, true, 0x4bc8adfd37a12744ull},
    {"Polish", 48000, false, 0x7e9a48a47123f116ull},
    {"Polish", 48000, true, 0x93200b793f3dfcf1ull},
    {"Bright Keys", 44100, false, 0x3dbd1b7822283e02ull},
    {"Bright Keys", 44100, true, 0x269780eb7873fe72ull},
    {"Bright Keys", 48000, false, 0xda19b5885e818406ull},
    {"Bright Keys", 48000, true, 0xa16204b34d994f33ull},
    {"Bite", 44100, false, 0xe747c499b1a5bb0bull},
    {"Bite", 44100, true, 0x9bca3e5f45f4cf5dull},
    {"Bite", 48000, false, 0x7a3e8bc6fc7242d2ull},
    {"Bite", 48000, true, 0x238b917594294fceull},
    {"Crunch", 44100, false, 0x71c4bb1b03a42decull},
    {"Crunch", 44100, true, 0xa7720d0a2f48f5caull},
    {"Crunch", 48000, false, 0x85fd9df61011d456ull},
    {"Crunch", 48000, true, 0x8ed1ae96f51b7944ull},
    {"Snarl", 44100, false, 0x7d33f0c38be1389bull},
    {"Snarl", 44100, true, 0x81b2c81aac6b3c95ull},
    {"Snarl", 48000, false, 0x54f8619298e16dfeull},
    {"Snarl", 48000, true, 0xd4bc0083d02f3741ull},
    {"Edge", 44100, false, 0x9e6876a439bed77eull},
    {"Edge", 44100, true, 0x8478544bc9f580faull},
    {"Edge", 48000, false, 0x19e29728f7543bf7ull},
    {"Edge", 48000, true, 0x32a9d7701946ffddull},
    {"Air", 44100, false, 0xd4874ba5a312fcabull},
    {"Air", 44100, true, 0xe5b24a6cb85b6f09ull},
    {"Air", 48000, false, 0xddd9177e21aabe87ull},
    {"Air", 48000, true, 0xad2893b718905d22ull},
    {"Breath", 44100, false, 0x021e9aab0e049890ull},
    {"Breath", 44100, true, 0x1ff67ce644f0785bull},
    {"Breath", 48000, false, 0x671688570eb8b364ull},
    {"Breath", 48000, true, 0x51e3f4eec8d21da9ull},
    {"Silk", 44100, false, 0x7eae11adf4a320c5ull},
    {"Silk", 44100, true, 0x9ae0b3716ba43407ull},
    {"Silk", 48000, false, 0x2cf812f9ce548fa6ull},
    {"Silk", 48000, true, 0x1d42a6af0b1ac5c2ull},
    {"Vocal Presence", 44100, false, 0x7533dbb4ce1bb7e2ull},
    {"Vocal Presence", 44100, true, 0xe7aa5b28997d9e81ull},
    {"Vocal Presence", 48000, false, 0x8e9a0e19472697feull},
    {"Vocal Presence", 48000, true, 0xb31b614e4dd01234ull},
    {"Drum Snap", 44100, false, 0x5f20e41fa61f11b2ull},
    {"Drum Snap", 44100, true, 0xcafafba8e65067caull},
    {"Drum Snap", 48000, false, 0xa7bb654eeb1574f2ull},
    {"Drum Snap", 48000, true, 0x897fe05064e77045ull},
    {"Kick Click", 44100, false, 0x5c94f53e24bc86e6ull},
    {"Kick Click", 44100, true, 0x9eb0f1751e029998ull},
    {"Kick Click", 48000, false, 0x03bd9a94cb222b12ull},
    {"Kick Click", 48000, true, 0x3be9c2dacae41a28ull},
    {"Guitar Bloom", 44100, false, 0x8710ba2892bb7ae4ull},
    {"Guitar Bloom", 44100, true, 0xaad99d7c2b9eed60ull},
    {"Guitar Bloom", 48000, false, 0x74d958bdcbf2f743ull},
    {"Guitar Bloom", 48000, true, 0x576f793d25102befull},
    {"Mix Sparkle", 44100, false, 0xedd83734fb0c209eull},
    {"Mix Sparkle", 44100, true, 0xfcc4afa778b097dcull},
    {"Mix Sparkle", 48000, false, 0xda4b5a85a901b552ull},
    {"Mix Sparkle", 48000, true, 0x7f5d821121d11e60ull},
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
