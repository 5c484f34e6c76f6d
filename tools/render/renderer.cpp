#include "tools/render/renderer.h"

#include <algorithm>

#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/render/cpu_clock.h"
#include "tools/render/render_error.h"

namespace render {

namespace {

class BlockRunner {
 public:
  BlockRunner(PluginSession& session, const host::Signal& input,
              const std::vector<ParamChange>& changes, const RenderSettings& settings)
      : session_(session),
        instance_(session.instance()),
        input_(input),
        changes_(changes),
        settings_(settings),
        frames_(input[0].size()),
        buffers_(session.inputChannels(), session.outputChannels(), settings.blockSize),
        output_(2, std::vector<float>(frames_, 0.0f)) {}

  void activate() {
    if (!instance_.activate(settings_.sampleRate, 1, settings_.blockSize))
      throw RenderError(quoted(session_.pluginName()) + " refused to activate at " +
                        std::to_string(static_cast<long long>(settings_.sampleRate)) + " Hz");
    instance_.setRenderMode(clapabi::kRenderOffline);
    latency_ = instance_.latency().value_or(0);
    restartsSeen_ = session_.host().requests().restart;
  }

  std::uint32_t latency() const { return latency_; }
  std::uint64_t written() const { return written_; }
  bool restartAsked() const { return session_.host().requests().restart != restartsSeen_; }

  // Feeds n frames as the input frames from `feed` on (silence past the
  // input's end), with the changes that fall in them, and keeps what comes
  // out where it belongs: at output frame feed - latency on, each frame once.
  // A run-in block feeds silence and no changes at frames that the input
  // still has to come through later.
  void block(std::uint64_t feed, std::uint32_t n, bool runIn) {
    buffers_.setFrames(n);
    buffers_.fillOutputs(0.0f);
    for (std::size_t p = 0; p < buffers_.inputPorts(); ++p)
      for (std::size_t c = 0; c < session_.inputChannels()[p]; ++c) {
        const auto in = buffers_.input(p, c);
        for (std::uint32_t i = 0; i < n; ++i)
          in[i] = p == 0 && !runIn && feed + i < frames_ ? input_[c][feed + i] : 0.0f;
      }
    events_.clear();
    while (!runIn && nextChange_ < changes_.size() && changes_[nextChange_].frame < feed + n) {
      const ParamChange& change = changes_[nextChange_++];
      if (change.frame < frames_)
        events_.add(host::makeParamValue(static_cast<std::uint32_t>(change.frame - feed),
                                         change.id, change.value));
    }
    outEvents_.clear();
    buffers_.setEvents(events_.clap(), outEvents_.clap());
    buffers_.setSteadyTime(static_cast<std::int64_t>(steadyTime_));
    steadyTime_ += n;

    if (instance_.process(buffers_.process()) == clapabi::kProcessError)
      throw RenderError(quoted(session_.pluginName()) + " answered an error to process");

    const std::uint32_t shift = settings_.compensate ? latency_ : 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (feed + i < shift) continue;  // before the plug-in's latency is filled
      const std::uint64_t at = feed + i - shift;
      if (at < written_ || at >= frames_) continue;
      for (std::size_t c = 0; c < 2; ++c) output_[c][at] = buffers_.output(0, c)[i];
      written_ = at + 1;
    }
  }

  // Between two blocks, the next of which feeds input frame `feed`.
  Restart restart(std::uint64_t feed) {
    Restart r{feed, latency_, 0};
    // What the old activation still holds comes out before it goes.
    if (settings_.compensate)
      for (std::uint64_t at = feed; at < feed + latency_;) {
        const auto n = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(settings_.blockSize, feed + latency_ - at));
        block(at, n, true);
        at += n;
      }
    instance_.deactivate();
    activate();
    r.latencyAfter = latency_;
    return r;
  }

  host::Signal takeOutput() { return std::move(output_); }

 private:
  PluginSession& session_;
  host::Instance& instance_;
  const host::Signal& input_;
  const std::vector<ParamChange>& changes_;
  const RenderSettings& settings_;
  std::uint64_t frames_;
  host::AudioBuffers buffers_;
  host::InputEventList events_;
  host::OutputEventList outEvents_;
  host::Signal output_;
  std::uint32_t latency_ = 0;
  int restartsSeen_ = 0;
  std::size_t nextChange_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t steadyTime_ = 0;
};

}  // namespace

RenderResult renderSignal(PluginSession& session, const host::Signal& stereo,
                          const std::vector<ParamChange>& changes, const RenderSettings& settings,
                          RenderObserver* observer) {
  const double cpuStart = threadCpuSeconds();
  const std::uint64_t frames = stereo.at(0).size();
  BlockRunner runner(session, stereo, changes, settings);
  runner.activate();

  RenderResult result;
  result.latency = runner.latency();
  result.alignment.push_back({0, settings.compensate ? 0 : runner.latency()});
  // With compensation the stream runs on past the input by the latency.
  const auto streamEnd = [&] { return frames + (settings.compensate ? runner.latency() : 0); };
  std::uint64_t feed = 0;
  while (runner.written() < frames) {
    const auto n =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(settings.blockSize, streamEnd() - feed));
    if (n == 0) break;  // every frame was fed; nothing more can come out
    runner.block(feed, n, false);
    feed += n;
    // Between blocks the host's main loop runs what the plug-in asked for.
    session.host().runCallback();
    if (observer != nullptr) observer->progress(std::min(feed, frames), frames);
    if (runner.restartAsked()) {
      const Restart r = runner.restart(feed);
      result.restarts.push_back(r);
      if (!settings.compensate) result.alignment.push_back({feed, r.latencyAfter});
      if (observer != nullptr) observer->restarted(r, settings.sampleRate);
    }
  }
  result.output = runner.takeOutput();
  result.cpuSeconds = threadCpuSeconds() - cpuStart;
  return result;
}

}  // namespace render
