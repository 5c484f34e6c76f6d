#include "tools/render/renderer.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/render/cpu_clock.h"
#include "tools/session/tool_error.h"

namespace render {

using session::PluginSession;
using session::ToolError;
using session::quoted;

namespace {

// The latest input frames by their frame number, at least as many as the
// output still has to be lined up with: the latency and a block. It grows
// when a restart brings a longer latency, and never beyond the frames fed so
// far, so a plug-in that reports an absurd latency costs no more than the
// file. A second of audio is kept in any case, so that a raw stream still
// finds the input its new latency points back to after a restart; frames
// older than the history holds count as silence.
class InputHistory {
 public:
  static constexpr std::uint64_t kLeastFrames = 65536;

  // Makes room for n more frames while keeping the last `keep` ones.
  void reserve(std::uint64_t keep, std::size_t n) {
    const std::uint64_t need = std::min(std::max(keep, kLeastFrames), end_) + n;
    if (need <= left_.size()) return;
    const std::size_t size = std::bit_ceil(static_cast<std::size_t>(need));
    std::vector<float> left(size), right(size);
    for (std::uint64_t f = end_ - held(); f < end_; ++f) {
      left[f & (size - 1)] = left_[f & mask_];
      right[f & (size - 1)] = right_[f & mask_];
    }
    left_.swap(left);
    right_.swap(right);
    mask_ = size - 1;
  }

  // Room for n frames must have been reserved.
  void append(const float* left, const float* right, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      left_[(end_ + i) & mask_] = left[i];
      right_[(end_ + i) & mask_] = right[i];
    }
    end_ += n;
  }

  float left(std::int64_t f) const { return holds(f) ? left_[static_cast<std::uint64_t>(f) & mask_] : 0.0f; }
  float right(std::int64_t f) const { return holds(f) ? right_[static_cast<std::uint64_t>(f) & mask_] : 0.0f; }

 private:
  std::uint64_t held() const { return std::min<std::uint64_t>(end_, left_.size()); }
  bool holds(std::int64_t f) const {
    return f >= 0 && static_cast<std::uint64_t>(f) < end_ &&
           static_cast<std::uint64_t>(f) >= end_ - held();
  }

  std::vector<float> left_, right_;
  std::uint64_t mask_ = 0;
  std::uint64_t end_ = 0;  // frames appended so far
};

class BlockRunner {
 public:
  BlockRunner(PluginSession& session, StereoSource& source, StereoSink& sink,
              const std::vector<ParamChange>& changes, const RenderSettings& settings)
      : session_(session),
        instance_(session.instance()),
        source_(source),
        sink_(sink),
        changes_(changes),
        settings_(settings),
        buffers_(session.inputChannels(), session.outputChannels(), settings.blockSize),
        read_(2, std::vector<float>(settings.blockSize)),
        out_(2, std::vector<float>(settings.blockSize)),
        dry_(2, std::vector<float>(settings.blockSize)) {}

  void activate() {
    if (!instance_.activate(settings_.sampleRate, 1, settings_.blockSize))
      throw ToolError(quoted(session_.pluginName()) + " refused to activate at " +
                      std::to_string(static_cast<long long>(settings_.sampleRate)) + " Hz");
    instance_.setRenderMode(clapabi::kRenderOffline);
    latency_ = instance_.latency().value_or(0);
    restartsSeen_ = session_.host().requests().restart;
  }

  std::uint32_t latency() const { return latency_; }
  std::uint64_t written() const { return written_; }
  bool restartAsked() const { return session_.host().requests().restart != restartsSeen_; }
  // The input's length, once its end has been read.
  std::optional<std::uint64_t> inputFrames() const { return inputFrames_; }
  std::uint64_t fed() const { return fed_; }

  // Reads up to n input frames for the next block; fewer mark the end.
  std::size_t readInput(std::size_t n) {
    std::size_t got = 0;
    if (!inputFrames_) {
      got = source_.read(read_[0].data(), read_[1].data(), n);
      if (got < n) inputFrames_ = fed_ + got;
    }
    history_.reserve(latency_, got);
    history_.append(read_[0].data(), read_[1].data(), got);
    fed_ += got;
    return got;
  }

  // Feeds n frames as the stream frames from `feed` on: the `got` frames
  // just read, then silence, with the changes that fall in them. A run-in
  // block feeds silence and no changes at frames that the input still has
  // to come through later. What comes out belongs at output frame
  // feed - latency on (feed on, raw); each output frame is kept once.
  void block(std::uint64_t feed, std::uint32_t n, std::size_t got, bool runIn) {
    buffers_.setFrames(n);
    buffers_.fillOutputs(0.0f);
    for (std::size_t p = 0; p < buffers_.inputPorts(); ++p)
      for (std::size_t c = 0; c < session_.inputChannels()[p]; ++c) {
        const auto in = buffers_.input(p, c);
        for (std::uint32_t i = 0; i < n; ++i) in[i] = p == 0 && i < got ? read_[c][i] : 0.0f;
      }
    events_.clear();
    while (!runIn && nextChange_ < changes_.size() && changes_[nextChange_].frame < feed + n) {
      const ParamChange& change = changes_[nextChange_++];
      if (!inputFrames_ || change.frame < *inputFrames_)
        events_.add(host::makeParamValue(static_cast<std::uint32_t>(change.frame - feed),
                                         change.id, change.value));
    }
    outEvents_.clear();
    buffers_.setEvents(events_.clap(), outEvents_.clap());
    buffers_.setSteadyTime(static_cast<std::int64_t>(steadyTime_));
    steadyTime_ += n;

    if (instance_.process(buffers_.process()) == clapabi::kProcessError)
      throw ToolError(quoted(session_.pluginName()) + " answered an error to process");

    const std::uint32_t shift = settings_.compensate ? latency_ : 0;
    // Raw, output frame p carries input frame p - latency.
    const std::int64_t lag = settings_.compensate ? 0 : latency_;
    const auto outLeft = buffers_.output(0, 0);
    const auto outRight = buffers_.output(0, 1);
    std::size_t kept = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (feed + i < shift) continue;  // before the plug-in's latency is filled
      const std::uint64_t at = feed + i - shift;
      if (at < written_ || (inputFrames_ && at >= *inputFrames_)) continue;
      const auto from = static_cast<std::int64_t>(at) - lag;
      out_[0][kept] = outLeft[i];
      out_[1][kept] = outRight[i];
      dry_[0][kept] = history_.left(from);
      dry_[1][kept] = history_.right(from);
      ++kept;
      written_ = at + 1;
    }
    if (kept > 0) {
      const float* const out[2] = {out_[0].data(), out_[1].data()};
      const float* const dry[2] = {dry_[0].data(), dry_[1].data()};
      sink_.write(out, dry, kept);
    }
  }

  // Between two blocks, the next of which feeds stream frame `feed`.
  Restart restart(std::uint64_t feed) {
    Restart r{feed, latency_, 0};
    // What the old activation still holds comes out before it goes.
    if (settings_.compensate)
      for (std::uint64_t at = feed; at < feed + latency_;) {
        const auto n = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(settings_.blockSize, feed + latency_ - at));
        block(at, n, 0, true);
        at += n;
      }
    instance_.deactivate();
    activate();
    r.latencyAfter = latency_;
    return r;
  }

 private:
  PluginSession& session_;
  host::Instance& instance_;
  StereoSource& source_;
  StereoSink& sink_;
  const std::vector<ParamChange>& changes_;
  const RenderSettings& settings_;
  host::AudioBuffers buffers_;
  host::InputEventList events_;
  host::OutputEventList outEvents_;
  std::vector<std::vector<float>> read_, out_, dry_;  // one block each
  InputHistory history_;
  std::optional<std::uint64_t> inputFrames_;
  std::uint64_t fed_ = 0;
  std::uint32_t latency_ = 0;
  int restartsSeen_ = 0;
  std::size_t nextChange_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t steadyTime_ = 0;
};

}  // namespace

RenderResult renderStream(PluginSession& session, StereoSource& source, StereoSink& sink,
                          const std::vector<ParamChange>& changes, const RenderSettings& settings,
                          RenderObserver* observer) {
  const double cpuStart = threadCpuSeconds();
  BlockRunner runner(session, source, sink, changes, settings);
  runner.activate();

  RenderResult result;
  result.latency = runner.latency();
  std::uint64_t feed = 0;
  for (;;) {
    const std::size_t got = runner.readInput(settings.blockSize);
    const std::optional<std::uint64_t> frames = runner.inputFrames();
    if (frames && runner.written() >= *frames) break;
    // Once the end is known, the stream runs on past it by the latency
    // when compensating.
    std::uint64_t n = settings.blockSize;
    if (frames) n = std::min(n, *frames + (settings.compensate ? runner.latency() : 0) - feed);
    if (n == 0) break;  // every frame was fed; nothing more can come out
    runner.block(feed, static_cast<std::uint32_t>(n), got, false);
    feed += n;
    // Between blocks the host's main loop runs what the plug-in asked for.
    session.host().runCallback();
    if (observer != nullptr) observer->progress(runner.fed());
    if (runner.restartAsked()) {
      const Restart r = runner.restart(feed);
      result.restarts.push_back(r);
      if (observer != nullptr) observer->restarted(r, settings.sampleRate);
    }
  }
  result.frames = runner.fed();
  result.cpuSeconds = threadCpuSeconds() - cpuStart;
  return result;
}

}  // namespace render
