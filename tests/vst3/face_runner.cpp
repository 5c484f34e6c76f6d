#include "tests/vst3/face_runner.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {

using namespace vst3abi;

std::vector<Block> randomBlocks(std::uint32_t seed, std::size_t frames, int32 maxBlock,
                                const std::vector<ParamID>& continuous,
                                const std::vector<ParamID>& toggles) {
  std::mt19937 rng(seed);
  std::vector<Block> blocks;
  std::size_t done = 0;
  while (done < frames) {
    Block b;
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind == 0) {
      b.frames = 0;
    } else if (kind == 1) {
      b.frames = std::uniform_int_distribution<int32>(1, 16)(rng);
    } else {
      b.frames = std::uniform_int_distribution<int32>(1, maxBlock)(rng);
    }
    b.frames = static_cast<int32>(std::min<std::size_t>(static_cast<std::size_t>(b.frames), frames - done));
    std::map<ParamID, std::vector<Point>> byParam;
    const int changes = std::uniform_int_distribution<int>(0, 4)(rng);
    for (int c = 0; c < changes; ++c) {
      const bool toggle = !toggles.empty() && std::uniform_int_distribution<int>(0, 3)(rng) == 0;
      const auto& from = toggle ? toggles : continuous;
      const ParamID id = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
      const int32 offset =
          b.frames > 0 ? std::uniform_int_distribution<int32>(0, b.frames - 1)(rng) : 0;
      const double value = toggle ? std::uniform_int_distribution<int>(0, 1)(rng)
                                  : std::uniform_int_distribution<int>(0, 64)(rng) / 64.0;
      byParam[id].push_back({id, offset, value});
    }
    for (auto& [id, points] : byParam) {
      std::stable_sort(points.begin(), points.end(),
                       [](const Point& a, const Point& p) { return a.offset < p.offset; });
      b.points.insert(b.points.end(), points.begin(), points.end());
    }
    done += static_cast<std::size_t>(b.frames);
    blocks.push_back(std::move(b));
  }
  return blocks;
}

Signal noise(std::uint32_t seed, std::size_t frames) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> full(-0.8f, 0.8f);
  Signal s(2, std::vector<float>(frames));
  for (auto& ch : s)
    for (float& x : ch) x = full(rng);
  return s;
}

namespace {

double beatsAt(const Transport& t, std::size_t start, double rate) {
  return t.playing ? t.beats + t.tempo / 60.0 * static_cast<double>(start) / rate : t.beats;
}

}  // namespace

Signal runVst3(vst3host::Plugin& plugin, const Signal& input, const std::vector<Block>& blocks,
               int32 maxBlock, double sampleRate, const std::optional<Transport>& transport) {
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(maxBlock);
  vst3host::ParameterChanges changes;
  ProcessContext context{};
  Signal out(2, std::vector<float>(input[0].size()));
  std::size_t at = 0;
  for (const Block& b : blocks) {
    changes.clear();
    for (const Point& p : b.points) changes.add(p.id, p.offset, p.normalised);
    audio.setChanges(&changes);
    audio.setFrames(b.frames);
    for (std::size_t c = 0; c < 2; ++c)
      std::copy_n(input[c].begin() + static_cast<std::ptrdiff_t>(at), b.frames, audio.input(0, c).begin());
    if (transport) {
      context = ProcessContext{};
      context.state = ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                      ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid |
                      (transport->playing ? ProcessContext::kPlaying : 0u);
      context.sampleRate = sampleRate;
      context.projectTimeSamples = static_cast<TSamples>(at);
      context.tempo = transport->tempo;
      context.projectTimeMusic = beatsAt(*transport, at, sampleRate);
      context.barPositionMusic = transport->barStart;
      context.timeSigNumerator = transport->numerator;
      context.timeSigDenominator = transport->denominator;
      audio.setContext(&context);
    }
    ProcessData data = audio.data();
    if (b.frames == 0) {
      // A call that only carries parameter changes has no buffers.
      data.numInputs = data.numOutputs = 0;
      data.inputs = data.outputs = nullptr;
    }
    plugin.processor()->process(data);
    for (std::size_t c = 0; c < 2; ++c)
      std::copy_n(audio.output(0, c).begin(), b.frames, out[c].begin() + static_cast<std::ptrdiff_t>(at));
    at += static_cast<std::size_t>(b.frames);
  }
  return out;
}

Signal runClap(host::Instance& instance, const Signal& input, const std::vector<Block>& blocks,
               const std::function<double(ParamID, double)>& toPlain, double sampleRate,
               const std::optional<Transport>& transport) {
  Signal out(2, std::vector<float>(input[0].size()));
  std::size_t at = 0;
  for (const Block& b : blocks) {
    host::InputEventList events;
    for (const Point& p : b.points)
      events.add(host::makeParamValue(static_cast<std::uint32_t>(p.offset), p.id,
                                      toPlain(p.id, p.normalised)));
    if (b.frames == 0) {
      host::OutputEventList ignored;
      instance.flush(events, ignored);
      continue;
    }
    host::AudioBuffers audio = host::AudioBuffers::stereo(static_cast<std::uint32_t>(b.frames));
    for (std::size_t c = 0; c < 2; ++c)
      std::copy_n(input[c].begin() + static_cast<std::ptrdiff_t>(at), b.frames, audio.input(0, c).begin());
    host::OutputEventList outEvents;
    audio.setEvents(events.clap(), outEvents.clap());
    if (transport) {
      host::TransportPosition position;
      position.playing = transport->playing;
      position.tempo = transport->tempo;
      position.beats = beatsAt(*transport, at, sampleRate);
      position.barStartBeats = transport->barStart;
      position.numerator = static_cast<std::uint16_t>(transport->numerator);
      position.denominator = static_cast<std::uint16_t>(transport->denominator);
      audio.setTransport(host::makeTransport(0, position));
    }
    audio.setSteadyTime(static_cast<std::int64_t>(at));
    instance.process(audio.process());
    for (std::size_t c = 0; c < 2; ++c)
      std::copy_n(audio.output(0, c).begin(), b.frames, out[c].begin() + static_cast<std::ptrdiff_t>(at));
    at += static_cast<std::size_t>(b.frames);
  }
  return out;
}

std::string firstDifference(const Signal& a, const Signal& b) {
  if (a.size() != b.size()) return "channel counts differ";
  for (std::size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return "lengths differ";
    for (std::size_t i = 0; i < a[c].size(); ++i)
      if (std::memcmp(&a[c][i], &b[c][i], sizeof(float)) != 0)
        return "channel " + std::to_string(c) + " sample " + std::to_string(i) + ": " +
               std::to_string(a[c][i]) + " against " + std::to_string(b[c][i]);
  }
  return {};
}

}  // namespace vst3_test
