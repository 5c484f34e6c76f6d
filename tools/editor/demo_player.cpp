#include "tools/editor/demo_player.h"

#include <algorithm>
#include <chrono>

#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"

namespace editor_tool {

DemoPlayer::DemoPlayer(host::Instance& instance, host::Signal signal, double sampleRate)
    : instance_(instance), signal_(std::move(signal)), sampleRate_(sampleRate) {
  thread_ = std::thread([this] { run(); });
}

DemoPlayer::~DemoPlayer() {
  stop_ = true;
  thread_.join();
}

void DemoPlayer::run() {
  using Clock = std::chrono::steady_clock;
  host::AudioBuffers buffers = host::AudioBuffers::stereo(kBlock);
  host::InputEventList in;
  // What the editor sends the host arrives here; this host keeps none of it.
  host::OutputEventList out;
  buffers.setEvents(in.clap(), out.clap());
  const std::size_t length = signal_.empty() ? 0 : signal_[0].size();
  const auto blockTime = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kBlock / sampleRate_));
  std::size_t position = 0;
  auto next = Clock::now();
  while (!stop_.load()) {
    for (std::size_t c = 0; c < 2; ++c) {
      const std::vector<float>& source = signal_[std::min(c, signal_.size() - 1)];
      std::span<float> input = buffers.input(0, c);
      for (std::uint32_t i = 0; i < kBlock; ++i) input[i] = source[(position + i) % length];
    }
    position = (position + kBlock) % length;
    buffers.setSteadyTime(static_cast<std::int64_t>(blocks_.load() * kBlock));
    instance_.process(buffers.process());
    out.clear();
    blocks_.fetch_add(1, std::memory_order_relaxed);
    next += blockTime;
    const auto now = Clock::now();
    // Behind by more than a few blocks (the machine was busy): start afresh
    // instead of catching up in a burst.
    if (now > next + 4 * blockTime) next = now;
    std::this_thread::sleep_until(next);
  }
  instance_.stopProcessing();
}

}  // namespace editor_tool
