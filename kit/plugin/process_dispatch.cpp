#include "kit/plugin/process_dispatch.h"

#include <algorithm>
#include <cstring>

#include "kit/plugin/plugin.h"

namespace kit {
namespace {

std::uint32_t eventCount(const clapabi::InputEvents* in) {
  return in && in->size && in->get ? in->size(in) : 0;
}

const clapabi::EventHeader* eventAt(const clapabi::InputEvents* in, std::uint32_t index) {
  return in->get(in, index);
}

// Events a product must see at their own sample end a segment; notes never
// split a block. Anything we do not know might matter, so it splits too.
bool endsSegment(const clapabi::EventHeader& e) {
  if (e.spaceId != clapabi::kCoreEventSpace) return true;
  switch (e.type) {
    case clapabi::kEventParamValue:
    case clapabi::kEventParamMod:
    case clapabi::kEventParamGestureBegin:
    case clapabi::kEventParamGestureEnd:
    case clapabi::kEventTransport:
      return true;
    default:
      return e.type > clapabi::kEventMidi2;
  }
}

bool isStereo(const clapabi::AudioBuffer& b) {
  return b.channelCount == 2 && b.data32 && b.data32[0] && b.data32[1];
}

}  // namespace

void ProcessDispatch::applyParamEvent(const clapabi::EventHeader& e, ParamStore& params) {
  if (e.spaceId != clapabi::kCoreEventSpace || e.type != clapabi::kEventParamValue) return;
  if (e.size < sizeof(clapabi::EventParamValue)) return;
  const auto& v = reinterpret_cast<const clapabi::EventParamValue&>(e);
  params.setValue(v.paramId, v.value);  // an unknown id is ignored
}

void ProcessDispatch::applyTransport(const clapabi::EventTransport& t) {
  transport_ = TransportInfo{};
  if ((t.flags & clapabi::kTransportHasTempo) && t.tempo > 0) transport_.tempo = t.tempo;
  if (t.flags & clapabi::kTransportHasBeatsTimeline) {
    transport_.position = static_cast<double>(t.songPosBeats) / clapabi::kBeatTimeFactor;
    transport_.barStart = static_cast<double>(t.barStart) / clapabi::kBeatTimeFactor;
    transport_.playing = (t.flags & clapabi::kTransportIsPlaying) != 0;
  }
  if ((t.flags & clapabi::kTransportHasTimeSignature) && t.timeSigDenominator != 0) {
    transport_.timeSigNumerator = t.timeSigNumerator;
    transport_.timeSigDenominator = t.timeSigDenominator;
  }
  transportTime_ = t.header.time;
}

void ProcessDispatch::insertNote(const NoteEvent& note) {
  if (noteCount_ == kMaxNotes) {
    ++droppedNotes_;
    return;
  }
  // After every note of equal time, so simultaneous notes keep host order.
  std::size_t at = noteCount_;
  while (at > 0 && notes_[at - 1].time > note.time) {
    notes_[at] = notes_[at - 1];
    --at;
  }
  notes_[at] = note;
  ++noteCount_;
}

void ProcessDispatch::collectNotes(const clapabi::Process& p) {
  const std::uint32_t n = eventCount(p.inEvents);
  const std::uint32_t lastFrame = p.framesCount > 0 ? p.framesCount - 1 : 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const clapabi::EventHeader* e = eventAt(p.inEvents, i);
    if (!e || e->spaceId != clapabi::kCoreEventSpace) continue;
    NoteEvent note;
    note.time = std::min(e->time, lastFrame);
    if ((e->type == clapabi::kEventNoteOn || e->type == clapabi::kEventNoteOff) &&
        e->size >= sizeof(clapabi::EventNote)) {
      const auto& ev = reinterpret_cast<const clapabi::EventNote&>(*e);
      if (ev.portIndex >= 1) continue;
      note.on = e->type == clapabi::kEventNoteOn;
      note.key = ev.key;
      note.channel = ev.channel;
      note.noteId = ev.noteId;
      note.velocity = static_cast<float>(std::clamp(ev.velocity, 0.0, 1.0));
      insertNote(note);
    } else if (e->type == clapabi::kEventMidi && e->size >= sizeof(clapabi::EventMidi)) {
      const auto& ev = reinterpret_cast<const clapabi::EventMidi&>(*e);
      const std::uint8_t status = ev.data[0] & 0xF0;
      if (ev.portIndex != 0 || (status != 0x80 && status != 0x90)) continue;
      const std::uint8_t velocity = ev.data[2] & 0x7F;
      note.channel = static_cast<std::int16_t>(ev.data[0] & 0x0F);
      note.key = static_cast<std::int16_t>(ev.data[1] & 0x7F);
      note.velocity = static_cast<float>(velocity) / 127.0f;
      note.on = status == 0x90 && velocity >= 1;
      note.noteId = -1;
      insertNote(note);
    }
  }
}

void ProcessDispatch::passThrough(const clapabi::Process& p) {
  for (std::uint32_t port = 0; port < p.audioOutputsCount; ++port) {
    const clapabi::AudioBuffer& out = p.audioOutputs[port];
    if (!out.data32) continue;
    for (std::uint32_t ch = 0; ch < out.channelCount; ++ch) {
      float* dst = out.data32[ch];
      if (!dst) continue;
      const float* src = nullptr;
      if (port < p.audioInputsCount) {
        const clapabi::AudioBuffer& in = p.audioInputs[port];
        if (in.data32 && ch < in.channelCount) src = in.data32[ch];
      }
      if (!src)
        std::memset(dst, 0, sizeof(float) * p.framesCount);
      else if (src != dst)
        std::memmove(dst, src, sizeof(float) * p.framesCount);
    }
  }
}

void ProcessDispatch::run(const clapabi::Process& p, Plugin& plugin, double sampleRate) {
  const std::uint32_t frames = p.framesCount;
  const PluginKind kind = plugin.kind();
  const bool instrument = kind == PluginKind::Instrument;
  const bool stereo = p.audioOutputsCount >= 1 && p.audioOutputs && isStereo(p.audioOutputs[0]) &&
                      (instrument || (p.audioInputsCount >= 1 && p.audioInputs &&
                                      isStereo(p.audioInputs[0])));

  noteCount_ = 0;
  noteRead_ = 0;
  if (kind != PluginKind::Effect) collectNotes(p);

  float* outL = stereo ? p.audioOutputs[0].data32[0] : nullptr;
  float* outR = stereo ? p.audioOutputs[0].data32[1] : nullptr;
  const float* inL = outL;
  const float* inR = outR;
  if (stereo && instrument) {
    std::memset(outL, 0, sizeof(float) * frames);
    std::memset(outR, 0, sizeof(float) * frames);
  } else if (stereo) {
    inL = p.audioInputs[0].data32[0];
    inR = p.audioInputs[0].data32[1];
  }

  const float* scL = nullptr;
  const float* scR = nullptr;
  if (!instrument && plugin.hasSidechain() && p.audioInputsCount >= 2 && p.audioInputs) {
    const clapabi::AudioBuffer& sc = p.audioInputs[1];
    if (sc.channelCount >= 1 && sc.data32 && sc.data32[0]) {
      scL = sc.data32[0];
      scR = sc.channelCount >= 2 && sc.data32[1] ? sc.data32[1] : scL;
    }
  }

  transport_ = TransportInfo{};
  transportTime_ = 0;
  if (p.transport) {
    clapabi::EventTransport t = *p.transport;
    t.header.time = 0;
    applyTransport(t);
  }

  const std::uint32_t eventTotal = eventCount(p.inEvents);
  std::uint32_t next = 0;
  std::uint32_t start = 0;
  while (start < frames) {
    std::uint32_t end = frames;
    for (; next < eventTotal; ++next) {
      const clapabi::EventHeader* e = eventAt(p.inEvents, next);
      if (!e) continue;
      if (e->time > start && endsSegment(*e)) {
        end = std::min(e->time, frames);
        break;
      }
      if (e->spaceId != clapabi::kCoreEventSpace) continue;
      if (e->type == clapabi::kEventTransport && e->size >= sizeof(clapabi::EventTransport))
        applyTransport(reinterpret_cast<const clapabi::EventTransport&>(*e));
      else
        applyParamEvent(*e, plugin.params());
    }

    if (stereo) {
      ProcessContext c;
      c.inLeft = inL + start;
      c.inRight = inR + start;
      c.outLeft = outL + start;
      c.outRight = outR + start;
      c.frames = end - start;
      c.sidechainLeft = scL ? scL + start : nullptr;
      c.sidechainRight = scR ? scR + start : nullptr;
      c.transport = transport_;
      if (transport_.playing) {
        c.transport.position += transport_.tempo *
                                (static_cast<double>(start) - static_cast<double>(transportTime_)) /
                                (60.0 * sampleRate);
      }
      const std::size_t first = noteRead_;
      while (noteRead_ < noteCount_ && notes_[noteRead_].time < end) {
        NoteEvent& n = notes_[noteRead_];
        n.time = n.time > start ? n.time - start : 0;
        ++noteRead_;
      }
      c.notes = noteRead_ > first ? &notes_[first] : nullptr;
      c.noteCount = noteRead_ - first;
      plugin.process(c);
    }
    start = end;
  }

  for (; next < eventTotal; ++next) {
    if (const clapabi::EventHeader* e = eventAt(p.inEvents, next)) applyParamEvent(*e, plugin.params());
  }

  if (!stereo) passThrough(p);
}

void ProcessDispatch::applyParamEvents(const clapabi::InputEvents* in, ParamStore& params) {
  const std::uint32_t n = eventCount(in);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (const clapabi::EventHeader* e = eventAt(in, i)) applyParamEvent(*e, params);
  }
}

}  // namespace kit
