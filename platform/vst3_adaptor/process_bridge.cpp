#include "platform/vst3_adaptor/process_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/vst3_adaptor/transport.h"

namespace vst3adaptor {

using namespace vst3abi;

ProcessBridge::ProcessBridge()
    : events_(kMaxEvents), times_(kMaxEvents), order_(kMaxEvents) {
  in_.ctx = this;
  in_.size = &eventCount;
  in_.get = &eventAt;
  out_.ctx = this;
  out_.tryPush = &pushOut;
}

void ProcessBridge::setParamCount(std::size_t count) {
  echo_.assign(count, Echo{});
  held_.assign(count, 0.0);
  heldSet_.assign(count, 0);
  heldAny_ = false;
}

void ProcessBridge::prepare(const BusLayout& buses, int32 maxBlock, double sampleRate) {
  maxBlock_ = maxBlock > 0 ? maxBlock : 1;
  sampleRate_ = sampleRate;
  steadyTime_ = 0;
  // An echo comes back after the host's next block at the latest.
  echoWindow_ = std::max<std::int64_t>(static_cast<std::int64_t>(sampleRate * 0.25),
                                       4 * static_cast<std::int64_t>(maxBlock_));
  for (Echo& e : echo_) e = Echo{};
  const std::vector<Bus>& ins = buses.buses(kInput);
  const std::vector<Bus>& outs = buses.buses(kOutput);
  std::size_t inChannels = 0, outChannels = 0;
  for (const Bus& b : ins) inChannels += static_cast<std::size_t>(b.channels);
  for (const Bus& b : outs) outChannels += static_cast<std::size_t>(b.channels);
  inBuffers_.assign(ins.size(), clapabi::AudioBuffer{});
  outBuffers_.assign(outs.size(), clapabi::AudioBuffer{});
  inPointers_.assign(inChannels, nullptr);
  outPointers_.assign(outChannels, nullptr);
  outSilent_.assign(outChannels, 0);
  silence_.assign(static_cast<std::size_t>(maxBlock_), 0.0f);
  sink_.assign(static_cast<std::size_t>(maxBlock_), 0.0f);
  std::size_t at = 0;
  for (std::size_t b = 0; b < ins.size(); ++b) {
    inBuffers_[b].data32 = inPointers_.data() + at;
    inBuffers_[b].channelCount = static_cast<std::uint32_t>(ins[b].channels);
    at += static_cast<std::size_t>(ins[b].channels);
  }
  at = 0;
  for (std::size_t b = 0; b < outs.size(); ++b) {
    outBuffers_[b].data32 = outPointers_.data() + at;
    outBuffers_[b].channelCount = static_cast<std::uint32_t>(outs[b].channels);
    at += static_cast<std::size_t>(outs[b].channels);
  }
}

// ---- input events ------------------------------------------------------------

bool ProcessBridge::isEcho(int index, double plain) {
  if (static_cast<std::size_t>(index) >= echo_.size()) return false;
  Echo& e = echo_[static_cast<std::size_t>(index)];
  if (e.gestureOpen) return true;
  if (e.waitSamples <= 0) return false;
  if (std::fabs(plain - e.last) <= 1e-9 * (1.0 + std::fabs(e.last))) e.waitSamples = 0;
  return true;
}

void ProcessBridge::addEvent(int index, int32 time, double plain, const ParamMap& params) {
  if (count_ >= kMaxEvents) return;
  const ParamRange& r = params.range(index);
  clapabi::EventParamValue& e = events_[count_];
  e = clapabi::EventParamValue{};
  e.header.size = sizeof(e);
  e.header.time = static_cast<std::uint32_t>(time);
  e.header.spaceId = clapabi::kCoreEventSpace;
  e.header.type = clapabi::kEventParamValue;
  e.header.flags = 0;
  e.paramId = r.id;
  e.cookie = r.cookie;
  e.noteId = -1;
  e.portIndex = -1;
  e.channel = -1;
  e.key = -1;
  e.value = plain;
  times_[count_] = time;
  order_[count_] = count_;
  ++count_;
}

void ProcessBridge::collect(IParameterChanges* changes, int32 frames, const ParamMap& params) {
  count_ = 0;
  if (heldAny_) {
    for (std::size_t i = 0; i < heldSet_.size(); ++i) {
      if (!heldSet_[i]) continue;
      addEvent(static_cast<int>(i), 0, held_[i], params);
      heldSet_[i] = 0;
    }
    heldAny_ = false;
  }
  if (changes) {
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues && count_ < kMaxEvents; ++q) {
      IParamValueQueue* queue = changes->getParameterData(q);
      if (!queue) continue;
      const int index = params.indexOf(queue->getParameterId());
      const int32 points = queue->getPointCount();
      if (index < 0 || points <= 0) continue;
      // Room is kept for the last point of every queue still to come, so
      // that however many points a host sends, each parameter ends on its
      // last value.
      const auto queuesLeft = static_cast<std::uint32_t>(queues - q);
      for (int32 j = 0; j < points; ++j) {
        const bool last = j == points - 1;
        if (!last && count_ + queuesLeft >= kMaxEvents) continue;
        int32 offset = 0;
        ParamValue value = 0;
        if (queue->getPoint(j, offset, value) != kResultOk) continue;
        offset = std::clamp<int32>(offset, 0, frames > 0 ? frames - 1 : 0);
        const double plain = params.toPlain(index, value);
        if (isEcho(index, plain)) continue;
        addEvent(index, offset, plain, params);
      }
    }
  }
  const auto byTime = [this](std::uint32_t a, std::uint32_t b) {
    return times_[a] < times_[b] || (times_[a] == times_[b] && a < b);
  };
  std::sort(order_.begin(), order_.begin() + count_, byTime);
  selectSlice(0, frames > 0 ? frames : 1);
}

void ProcessBridge::selectSlice(int32 begin, int32 end) {
  std::uint32_t first = sliceLast_ <= count_ && begin > 0 ? sliceLast_ : 0;
  while (first < count_ && times_[order_[first]] < begin) ++first;
  std::uint32_t last = first;
  while (last < count_ && times_[order_[last]] < end) {
    events_[order_[last]].header.time = static_cast<std::uint32_t>(times_[order_[last]] - begin);
    ++last;
  }
  sliceFirst_ = first;
  sliceLast_ = last;
}

std::uint32_t ProcessBridge::eventCount(const clapabi::InputEvents* list) {
  const auto* self = static_cast<const ProcessBridge*>(list->ctx);
  return self->sliceLast_ - self->sliceFirst_;
}

const clapabi::EventHeader* ProcessBridge::eventAt(const clapabi::InputEvents* list,
                                                   std::uint32_t index) {
  const auto* self = static_cast<const ProcessBridge*>(list->ctx);
  if (index >= self->sliceLast_ - self->sliceFirst_) return nullptr;
  return &self->events_[self->order_[self->sliceFirst_ + index]].header;
}

// ---- output events -----------------------------------------------------------

void ProcessBridge::takeOut(const clapabi::EventHeader& event) {
  if (event.spaceId != clapabi::kCoreEventSpace) return;
  OutEvent out;
  switch (event.type) {
    case clapabi::kEventParamValue: {
      if (event.size < sizeof(clapabi::EventParamValue)) return;
      const auto& v = reinterpret_cast<const clapabi::EventParamValue&>(event);
      out = {OutEvent::Value, v.paramId, v.value};
      break;
    }
    case clapabi::kEventParamGestureBegin:
    case clapabi::kEventParamGestureEnd: {
      if (event.size < sizeof(clapabi::EventParamGesture)) return;
      const auto& g = reinterpret_cast<const clapabi::EventParamGesture&>(event);
      out = {event.type == clapabi::kEventParamGestureBegin ? OutEvent::Begin : OutEvent::End,
             g.paramId, 0};
      break;
    }
    default:
      return;
  }
  const int index = params_ ? params_->indexOf(out.id) : -1;
  if (index >= 0 && static_cast<std::size_t>(index) < echo_.size()) {
    Echo& e = echo_[static_cast<std::size_t>(index)];
    if (out.kind == OutEvent::Begin) e.gestureOpen = true;
    if (out.kind == OutEvent::End) {
      e.gestureOpen = false;
      e.waitSamples = echoWindow_;
    }
    if (out.kind == OutEvent::Value) {
      e.last = out.value;
      if (!e.gestureOpen) e.waitSamples = echoWindow_;
    }
  }
  if (!outRing_.push(out)) droppedOut_.fetch_add(1, std::memory_order_relaxed);
}

bool ProcessBridge::pushOut(const clapabi::OutputEvents* list, const clapabi::EventHeader* event) {
  if (!list || !event) return false;
  auto* self = static_cast<ProcessBridge*>(list->ctx);
  const std::uint64_t dropped = self->droppedOut();
  self->takeOut(*event);
  return self->droppedOut() == dropped;
}

// ---- audio -------------------------------------------------------------------

void ProcessBridge::bind(ProcessData& data, int32 offset, const BusLayout& buses) {
  const std::vector<Bus>& ins = buses.buses(kInput);
  for (std::size_t b = 0; b < inBuffers_.size() && b < ins.size(); ++b) {
    const AudioBusBuffers* host =
        data.inputs && static_cast<int32>(b) < data.numInputs ? &data.inputs[b] : nullptr;
    const int32 hostChannels = host && host->channelBuffers32 ? host->numChannels : 0;
    std::uint64_t constant = 0;
    for (int32 c = 0; c < ins[b].channels; ++c) {
      const bool silent = host && c < 64 && ((host->silenceFlags >> c) & 1u);
      float* p = c < hostChannels && !silent ? host->channelBuffers32[c] : nullptr;
      if (p) {
        p += offset;
      } else {
        // Silence the host flagged, or a channel it left out: exact zeros,
        // marked constant for the plug-in.
        p = silence_.data();
        constant |= std::uint64_t{1} << c;
        silenceUsed_ = true;
      }
      inBuffers_[b].data32[c] = p;
    }
    inBuffers_[b].constantMask = constant;
  }
  const std::vector<Bus>& outs = buses.buses(kOutput);
  for (std::size_t b = 0; b < outBuffers_.size() && b < outs.size(); ++b) {
    const AudioBusBuffers* host =
        data.outputs && static_cast<int32>(b) < data.numOutputs ? &data.outputs[b] : nullptr;
    const int32 hostChannels = host && host->channelBuffers32 ? host->numChannels : 0;
    for (int32 c = 0; c < outs[b].channels; ++c) {
      float* p = c < hostChannels ? host->channelBuffers32[c] : nullptr;
      outBuffers_[b].data32[c] = p ? p + offset : sink_.data();
    }
    outBuffers_[b].constantMask = 0;
  }
}

void ProcessBridge::process(const clapabi::Plugin* plugin, ProcessData& data,
                            const BusLayout& buses, const ParamMap& params) {
  params_ = &params;
  const int32 frames = data.numSamples;
  collect(data.inputParameterChanges, frames, params);
  if (frames == 0) {
    // A call without audio only carries parameter changes.
    runFlush(plugin);
    return;
  }
  const bool hasTransport = data.processContext != nullptr;
  clapabi::EventTransport transport{};
  if (hasTransport) transport = transportFrom(*data.processContext, sampleRate_);
  std::fill(outSilent_.begin(), outSilent_.end(), std::uint8_t{1});

  for (int32 start = 0; start < frames;) {
    const int32 chunk = std::min(maxBlock_, frames - start);
    bind(data, start, buses);
    selectSlice(start, start + chunk);
    clapabi::Process p{};
    p.steadyTime = steadyTime_;
    p.framesCount = static_cast<std::uint32_t>(chunk);
    p.transport = hasTransport ? &transport : nullptr;
    p.audioInputs = inBuffers_.data();
    p.audioOutputs = outBuffers_.data();
    p.audioInputsCount = static_cast<std::uint32_t>(inBuffers_.size());
    p.audioOutputsCount = static_cast<std::uint32_t>(outBuffers_.size());
    p.inEvents = &in_;
    p.outEvents = &out_;
    const clapabi::ProcessStatus status = plugin->process(plugin, &p);

    std::size_t at = 0;
    for (clapabi::AudioBuffer& b : outBuffers_) {
      for (std::uint32_t c = 0; c < b.channelCount; ++c, ++at) {
        // A failed call leaves no garbage in the host's buffers.
        if (status == clapabi::kProcessError && b.data32[c] != sink_.data())
          std::memset(b.data32[c], 0, sizeof(float) * static_cast<std::size_t>(chunk));
        const bool zero = status == clapabi::kProcessError ||
                          (c < 64 && ((b.constantMask >> c) & 1u) && b.data32[c][0] == 0.0f);
        if (!zero) outSilent_[at] = 0;
      }
    }
    steadyTime_ += chunk;
    if (hasTransport) advanceTransport(transport, chunk, sampleRate_);
    start += chunk;
  }
  // A plug-in that writes to its inputs must not leave noise in the zeros.
  if (silenceUsed_) {
    std::memset(silence_.data(), 0, sizeof(float) * silence_.size());
    silenceUsed_ = false;
  }

  // The host learns which output channels are silent.
  std::size_t at = 0;
  for (std::size_t b = 0; b < outBuffers_.size(); ++b) {
    AudioBusBuffers* host =
        data.outputs && static_cast<int32>(b) < data.numOutputs ? &data.outputs[b] : nullptr;
    std::uint64_t flags = 0;
    for (std::uint32_t c = 0; c < outBuffers_[b].channelCount; ++c, ++at)
      if (c < 64 && outSilent_[at] && outBuffers_[b].data32[c] != sink_.data())
        flags |= std::uint64_t{1} << c;
    if (host) host->silenceFlags = flags;
  }
  for (Echo& e : echo_)
    if (e.waitSamples > 0) e.waitSamples -= frames;
}

void ProcessBridge::hold(IParameterChanges* changes, const ParamMap& params) {
  if (!changes) return;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue) continue;
    const int index = params.indexOf(queue->getParameterId());
    const int32 points = queue->getPointCount();
    if (index < 0 || static_cast<std::size_t>(index) >= held_.size() || points <= 0) continue;
    int32 offset = 0;
    ParamValue value = 0;
    if (queue->getPoint(points - 1, offset, value) != kResultOk) continue;
    const double plain = params.toPlain(index, value);
    if (isEcho(index, plain)) continue;
    held_[static_cast<std::size_t>(index)] = plain;
    heldSet_[static_cast<std::size_t>(index)] = 1;
    heldAny_ = true;
  }
}

void ProcessBridge::silence(ProcessData& data) {
  if (!data.outputs || data.numSamples <= 0) return;
  for (int32 b = 0; b < data.numOutputs; ++b) {
    AudioBusBuffers& bus = data.outputs[b];
    if (!bus.channelBuffers32) continue;
    for (int32 c = 0; c < bus.numChannels; ++c)
      if (bus.channelBuffers32[c])
        std::memset(bus.channelBuffers32[c], 0,
                    sizeof(float) * static_cast<std::size_t>(data.numSamples));
    bus.silenceFlags = bus.numChannels >= 64 ? ~std::uint64_t{0}
                                             : (std::uint64_t{1} << bus.numChannels) - 1;
  }
}

// ---- flush -------------------------------------------------------------------

void ProcessBridge::runFlush(const clapabi::Plugin* plugin) {
  const auto* ext = plugin->getExtension
                        ? static_cast<const clapabi::PluginParams*>(
                              plugin->getExtension(plugin, clapabi::kExtParams))
                        : nullptr;
  selectSlice(0, 1);
  if (ext && ext->flush) ext->flush(plugin, &in_, &out_);
}

void ProcessBridge::flush(const clapabi::Plugin* plugin, IParameterChanges* changes,
                          const ParamMap& params) {
  params_ = &params;
  collect(changes, 0, params);
  runFlush(plugin);
}

void ProcessBridge::flushValue(const clapabi::Plugin* plugin, int index, double plain,
                               const ParamMap& params) {
  params_ = &params;
  count_ = 0;
  addEvent(index, 0, plain, params);
  runFlush(plugin);
}

}  // namespace vst3adaptor
