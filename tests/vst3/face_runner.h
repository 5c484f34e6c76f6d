// The same blocks of audio and automation through either face of the
// module: a VST 3 plug-in of our VST 3 host, or the CLAP plug-in of our CLAP
// host, block for block, with every parameter change at its sample.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/host/instance.h"
#include "tools/vst3host/plugin.h"

namespace vst3_test {

using Signal = std::vector<std::vector<float>>;  // channels of samples

struct Point {
  vst3abi::ParamID id;
  vst3abi::int32 offset;
  double normalised;
};

struct Block {
  vst3abi::int32 frames = 0;  // 0: a call with parameter changes only
  std::vector<Point> points;  // by parameter, each parameter's in time order
};

// Transport of the first block; later blocks move on while it plays.
struct Transport {
  double tempo = 120;
  double beats = 0;
  double barStart = 0;
  int numerator = 4;
  int denominator = 4;
  bool playing = true;
};

// Random blocks over `frames` samples with sizes up to maxBlock (some of
// them 0) and automation of the given parameters at random offsets. Values
// are multiples of 1/64, which the normalised and plain scales both hold
// exactly; toggles get 0 or 1.
std::vector<Block> randomBlocks(std::uint32_t seed, std::size_t frames, vst3abi::int32 maxBlock,
                                const std::vector<vst3abi::ParamID>& continuous,
                                const std::vector<vst3abi::ParamID>& toggles);

Signal noise(std::uint32_t seed, std::size_t frames);

Signal runVst3(vst3host::Plugin& plugin, const Signal& input, const std::vector<Block>& blocks,
               vst3abi::int32 maxBlock, double sampleRate,
               const std::optional<Transport>& transport = std::nullopt);

// toPlain gives the plain value the CLAP plug-in gets for a point.
Signal runClap(host::Instance& instance, const Signal& input, const std::vector<Block>& blocks,
               const std::function<double(vst3abi::ParamID, double)>& toPlain, double sampleRate,
               const std::optional<Transport>& transport = std::nullopt);

// The first sample where two signals differ, as a message; empty if none.
std::string firstDifference(const Signal& a, const Signal& b);

}  // namespace vst3_test
