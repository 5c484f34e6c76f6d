#include "tools/host/run.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "tools/host/audio_buffers.h"

namespace host {

namespace {

std::size_t signalFrames(const std::vector<Signal>& inputs) {
  std::optional<std::size_t> frames;
  for (const Signal& port : inputs)
    for (const auto& channel : port) {
      if (frames && *frames != channel.size())
        throw std::invalid_argument("every input channel must have the same length");
      frames = channel.size();
    }
  return frames.value_or(0);
}

std::vector<std::uint32_t> channelCounts(const std::vector<Signal>& ports) {
  std::vector<std::uint32_t> counts;
  for (const Signal& port : ports) counts.push_back(static_cast<std::uint32_t>(port.size()));
  return counts;
}

// The block boundaries: block i covers [starts[i], starts[i + 1]).
std::vector<std::size_t> blockStarts(std::size_t frames, const RunOptions& options) {
  std::vector<std::uint32_t> pattern = options.blockPattern;
  if (pattern.empty()) pattern.push_back(options.blockSize);
  for (std::uint32_t size : pattern)
    if (size < 1 || size > AudioBuffers::kMaxFrames)
      throw std::invalid_argument("block sizes are 1 to 16384 frames");
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; starts.back() < frames; ++i)
    starts.push_back(std::min(frames, starts.back() + pattern[i % pattern.size()]));
  return starts;
}

clapabi::EventTransport movedOn(clapabi::EventTransport transport, std::size_t start,
                                double rate) {
  if ((transport.flags & clapabi::kTransportIsPlaying) == 0 || start == 0) return transport;
  const double seconds = static_cast<double>(start) / rate;
  if ((transport.flags & clapabi::kTransportHasBeatsTimeline) != 0 &&
      (transport.flags & clapabi::kTransportHasTempo) != 0)
    transport.songPosBeats += static_cast<std::int64_t>(
        std::llround(transport.tempo / 60.0 * seconds * clapabi::kBeatTimeFactor));
  if ((transport.flags & clapabi::kTransportHasSecondsTimeline) != 0)
    transport.songPosSeconds +=
        static_cast<std::int64_t>(std::llround(seconds * clapabi::kSecTimeFactor));
  return transport;
}

}  // namespace

RunResult process(Instance& instance, const std::vector<Signal>& inputs,
                  const InputEventList& events, const RunOptions& options) {
  const std::size_t frames = signalFrames(inputs);
  const std::vector<std::size_t> starts = blockStarts(frames, options);
  std::uint32_t largest = 1;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i)
    largest = std::max<std::uint32_t>(largest, static_cast<std::uint32_t>(starts[i + 1] - starts[i]));

  const std::vector<std::uint32_t> outChannels =
      options.outputChannels.empty() ? channelCounts(inputs) : options.outputChannels;
  RunResult result;
  for (std::uint32_t n : outChannels) result.outputs.emplace_back(n, std::vector<float>(frames, 0.0f));
  if (frames == 0) return result;

  if (!instance.active() && !instance.activate(options.sampleRate, 1, largest)) {
    result.ok = false;
    return result;
  }
  if (instance.maxFrames() < largest)
    throw std::invalid_argument("a block is larger than the plug-in's activation allows");
  const double rate = instance.sampleRate();

  // Every block's events are split off before the first call, so nothing
  // in the loop below allocates on the plug-in's behalf.
  std::vector<InputEventList> blockEvents(starts.size() - 1);
  for (std::size_t e = 0; e < events.size(); ++e) {
    const clapabi::EventHeader* event = events.get(e);
    if (event->time >= frames) continue;
    const std::size_t block =
        static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), event->time) -
                                 starts.begin()) - 1;
    std::vector<std::uint64_t> copy((event->size + 7) / 8);
    std::memcpy(copy.data(), event, event->size);
    auto* header = reinterpret_cast<clapabi::EventHeader*>(copy.data());
    header->time -= static_cast<std::uint32_t>(starts[block]);
    blockEvents[block].addRaw(*header);
  }

  AudioBuffers buffers(channelCounts(inputs), outChannels, largest, options.inPlace);
  OutputEventList out;
  out.refusePushes(options.refuseOutputEvents);
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    const std::size_t start = starts[b];
    const auto n = static_cast<std::uint32_t>(starts[b + 1] - start);
    buffers.setFrames(n);
    buffers.fillOutputs(0.0f);
    for (std::size_t p = 0; p < inputs.size(); ++p)
      for (std::size_t c = 0; c < inputs[p].size(); ++c)
        std::copy_n(inputs[p][c].begin() + static_cast<std::ptrdiff_t>(start), n,
                    buffers.input(p, c).begin());
    if (options.transport) buffers.setTransport(movedOn(*options.transport, start, rate));
    buffers.setSteadyTime(static_cast<std::int64_t>(start));
    buffers.setEvents(blockEvents[b].clap(), out.clap());

    const clapabi::ProcessStatus status = instance.process(buffers.process());
    result.statuses.push_back(status);
    if (status == clapabi::kProcessError) result.ok = false;

    for (std::size_t p = 0; p < outChannels.size(); ++p)
      for (std::size_t c = 0; c < outChannels[p]; ++c)
        std::copy_n(buffers.output(p, c).begin(), n,
                    result.outputs[p][c].begin() + static_cast<std::ptrdiff_t>(start));
    for (std::size_t e = 0; e < out.size(); ++e)
      result.events.append(*out.get(e), static_cast<std::uint32_t>(start));
    result.refusedEvents += out.refused();
    result.eventProblems.insert(result.eventProblems.end(), out.problems().begin(),
                                out.problems().end());
    out.clear();
  }
  return result;
}

RunResult process(Instance& instance, const Signal& input, const InputEventList& events,
                  const RunOptions& options) {
  return process(instance, std::vector<Signal>{input}, events, options);
}

}  // namespace host
