// What the framework hands the product for one segment of a host block.
#pragma once

#include <cstdint>

namespace kit {

enum class PluginKind : std::uint32_t {
  Effect = 0,      // stereo in, stereo out, no notes
  NoteEffect = 1,  // as Effect, plus a note input delivered to process
  Instrument = 2,  // no audio input; output cleared before process; notes delivered
};

struct NoteEvent {
  std::uint32_t time = 0;  // frame offset
  bool on = false;
  std::int16_t key = 0;
  std::int16_t channel = 0;
  float velocity = 0;
  std::int32_t noteId = -1;
};

struct TransportInfo {
  bool playing = false;
  double tempo = 120;      // beats per minute
  double position = 0;     // beats at the segment start
  double barStart = 0;     // beats
  std::uint32_t timeSigNumerator = 4;
  std::uint32_t timeSigDenominator = 4;
};

struct ProcessContext {
  // Input and output may be the same memory (in-place processing).
  const float* inLeft = nullptr;
  const float* inRight = nullptr;
  float* outLeft = nullptr;
  float* outRight = nullptr;
  std::uint32_t frames = 0;
  const float* sidechainLeft = nullptr;   // null without a sidechain
  const float* sidechainRight = nullptr;  // equals left for a one-channel sidechain
  TransportInfo transport;
  const NoteEvent* notes = nullptr;  // times relative to the segment start
  std::uint64_t noteCount = 0;
};

}  // namespace kit
