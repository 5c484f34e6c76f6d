// Every factory preset rendered through the engine, HQ off and on, at 44.1
// and 48 kHz, from a fixed signal, and a hash of each raw output stream.
// Nothing here depends on the C library's mathematics (the signal is made
// with additions and multiplications only), so two builds for different
// platforms can be compared by their hashes, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa/dsp/engine.h"

namespace enginetest {

struct PresetRender {
  std::string preset;
  double rate;
  bool hq;
};

// In the factory order: for each preset, 44.1 then 48 kHz, each HQ off then on.
std::vector<PresetRender> presetRenders();

// The output of two seconds of the fixed signal, interleaved left, right,
// in blocks of 512 frames (the last one shorter).
std::vector<float> renderPreset(const PresetRender& render, vexa::dsp::Kernel kernel);

// 64-bit FNV-1a over the samples' IEEE bytes, least significant first.
std::uint64_t streamHash(const std::vector<float>& stream);

}  // namespace enginetest
