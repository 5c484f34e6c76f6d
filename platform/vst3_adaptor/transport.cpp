#include "platform/vst3_adaptor/transport.h"

#include <cmath>
#include <limits>

namespace vst3adaptor {
namespace {

using vst3abi::ProcessContext;

// A fixed-point time of the standard's, saturating instead of wrapping.
std::int64_t fixed(double value) {
  const double scaled = std::round(value * clapabi::kBeatTimeFactor);
  if (!(scaled > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
  if (!(scaled < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(scaled);
}

}  // namespace

clapabi::EventTransport transportFrom(const ProcessContext& c, double sampleRate) {
  clapabi::EventTransport t{};
  t.header.size = sizeof(t);
  t.header.time = 0;
  t.header.spaceId = clapabi::kCoreEventSpace;
  t.header.type = clapabi::kEventTransport;
  t.header.flags = 0;
  const double rate = c.sampleRate > 0 && std::isfinite(c.sampleRate) ? c.sampleRate : sampleRate;
  std::uint32_t flags = 0;
  if ((c.state & ProcessContext::kTempoValid) && c.tempo > 0 && std::isfinite(c.tempo)) {
    flags |= clapabi::kTransportHasTempo;
    t.tempo = c.tempo;
  }
  if ((c.state & ProcessContext::kProjectTimeMusicValid) && std::isfinite(c.projectTimeMusic)) {
    flags |= clapabi::kTransportHasBeatsTimeline;
    t.songPosBeats = fixed(c.projectTimeMusic);
    if ((c.state & ProcessContext::kBarPositionValid) && std::isfinite(c.barPositionMusic))
      t.barStart = fixed(c.barPositionMusic);
    if ((c.state & ProcessContext::kCycleValid) && std::isfinite(c.cycleStartMusic) &&
        std::isfinite(c.cycleEndMusic)) {
      t.loopStartBeats = fixed(c.cycleStartMusic);
      t.loopEndBeats = fixed(c.cycleEndMusic);
    }
  }
  if (rate > 0) {
    flags |= clapabi::kTransportHasSecondsTimeline;
    t.songPosSeconds = fixed(static_cast<double>(c.projectTimeSamples) / rate);
  }
  if ((c.state & ProcessContext::kTimeSigValid) && c.timeSigNumerator > 0 &&
      c.timeSigDenominator > 0 && c.timeSigNumerator <= 0xFFFF && c.timeSigDenominator <= 0xFFFF) {
    flags |= clapabi::kTransportHasTimeSignature;
    t.timeSigNumerator = static_cast<std::uint16_t>(c.timeSigNumerator);
    t.timeSigDenominator = static_cast<std::uint16_t>(c.timeSigDenominator);
    if ((flags & clapabi::kTransportHasBeatsTimeline) &&
        (c.state & ProcessContext::kBarPositionValid)) {
      // Bars are counted from 0 at the project start, in quarter notes per bar.
      const double barLength = 4.0 * c.timeSigNumerator / c.timeSigDenominator;
      const double bar = std::round(c.barPositionMusic / barLength);
      if (std::isfinite(bar) && std::fabs(bar) < 2e9) t.barNumber = static_cast<std::int32_t>(bar);
    }
  }
  if (c.state & ProcessContext::kPlaying) flags |= clapabi::kTransportIsPlaying;
  if (c.state & ProcessContext::kRecording) flags |= clapabi::kTransportIsRecording;
  if (c.state & ProcessContext::kCycleActive) flags |= clapabi::kTransportIsLoopActive;
  t.flags = flags;
  return t;
}

void advanceTransport(clapabi::EventTransport& t, double frames, double sampleRate) {
  if (!(t.flags & clapabi::kTransportIsPlaying) || !(sampleRate > 0)) return;
  const double seconds = frames / sampleRate;
  if (t.flags & clapabi::kTransportHasSecondsTimeline)
    t.songPosSeconds += fixed(seconds);
  if ((t.flags & clapabi::kTransportHasBeatsTimeline) && (t.flags & clapabi::kTransportHasTempo))
    t.songPosBeats += fixed(seconds * t.tempo / 60.0);
}

}  // namespace vst3adaptor
