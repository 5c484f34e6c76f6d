#include "tools/host/events.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace host {

namespace {

clapabi::EventHeader header(std::uint32_t size, std::uint32_t time, std::uint16_t type) {
  return clapabi::EventHeader{size, time, clapabi::kCoreEventSpace, type, 0};
}

clapabi::EventNote note(std::uint16_t type, std::uint32_t time, std::int16_t port,
                        std::int16_t channel, std::int16_t key, double velocity,
                        std::int32_t noteId) {
  clapabi::EventNote e{};
  e.header = header(sizeof(e), time, type);
  e.noteId = noteId;
  e.portIndex = port;
  e.channel = channel;
  e.key = key;
  e.velocity = velocity;
  return e;
}

clapabi::EventParamGesture gesture(std::uint16_t type, std::uint32_t time, clapabi::Id param) {
  clapabi::EventParamGesture e{};
  e.header = header(sizeof(e), time, type);
  e.paramId = param;
  return e;
}

std::vector<std::uint64_t> copyEvent(const clapabi::EventHeader& event) {
  std::vector<std::uint64_t> storage((event.size + 7) / 8, 0);
  std::memcpy(storage.data(), &event, event.size);
  return storage;
}

const clapabi::EventHeader* headerOf(const std::vector<std::uint64_t>& storage) {
  return reinterpret_cast<const clapabi::EventHeader*>(storage.data());
}

clapabi::BeatTime fixedPoint(double x) {
  return static_cast<std::int64_t>(std::llround(x * clapabi::kBeatTimeFactor));
}

}  // namespace

// Value and modulation events share their layout up to the number.
template <class Event>
Event paramEvent(std::uint16_t type, std::uint32_t time, clapabi::Id param) {
  Event e{};
  e.header = header(sizeof(e), time, type);
  e.paramId = param;
  e.cookie = nullptr;
  e.noteId = -1;
  e.portIndex = -1;
  e.channel = -1;
  e.key = -1;
  return e;
}

clapabi::EventParamValue makeParamValue(std::uint32_t time, clapabi::Id param, double value) {
  auto e = paramEvent<clapabi::EventParamValue>(clapabi::kEventParamValue, time, param);
  e.value = value;
  return e;
}

clapabi::EventParamMod makeParamMod(std::uint32_t time, clapabi::Id param, double amount) {
  auto e = paramEvent<clapabi::EventParamMod>(clapabi::kEventParamMod, time, param);
  e.amount = amount;
  return e;
}

clapabi::EventParamGesture makeGestureBegin(std::uint32_t time, clapabi::Id param) {
  return gesture(clapabi::kEventParamGestureBegin, time, param);
}

clapabi::EventParamGesture makeGestureEnd(std::uint32_t time, clapabi::Id param) {
  return gesture(clapabi::kEventParamGestureEnd, time, param);
}

clapabi::EventNote makeNoteOn(std::uint32_t time, std::int16_t port, std::int16_t channel,
                              std::int16_t key, double velocity, std::int32_t noteId) {
  return note(clapabi::kEventNoteOn, time, port, channel, key, velocity, noteId);
}

clapabi::EventNote makeNoteOff(std::uint32_t time, std::int16_t port, std::int16_t channel,
                               std::int16_t key, double velocity, std::int32_t noteId) {
  return note(clapabi::kEventNoteOff, time, port, channel, key, velocity, noteId);
}

clapabi::EventMidi makeMidi(std::uint32_t time, std::uint16_t port, std::uint8_t status,
                            std::uint8_t data1, std::uint8_t data2) {
  clapabi::EventMidi e{};
  e.header = header(sizeof(e), time, clapabi::kEventMidi);
  e.portIndex = port;
  e.data[0] = status;
  e.data[1] = data1;
  e.data[2] = data2;
  return e;
}

clapabi::EventTransport makeTransport(std::uint32_t time, const TransportPosition& wanted) {
  clapabi::EventTransport e{};
  e.header = header(sizeof(e), time, clapabi::kEventTransport);
  if (wanted.tempo) {
    e.flags |= clapabi::kTransportHasTempo;
    e.tempo = *wanted.tempo;
  }
  if (wanted.beats) {
    e.flags |= clapabi::kTransportHasBeatsTimeline;
    e.songPosBeats = fixedPoint(*wanted.beats);
    e.barStart = fixedPoint(wanted.barStartBeats);
  }
  if (wanted.seconds) {
    e.flags |= clapabi::kTransportHasSecondsTimeline;
    e.songPosSeconds = static_cast<std::int64_t>(std::llround(*wanted.seconds * clapabi::kSecTimeFactor));
  }
  if (wanted.numerator) {
    e.flags |= clapabi::kTransportHasTimeSignature;
    e.timeSigNumerator = *wanted.numerator;
    e.timeSigDenominator = wanted.denominator;
  }
  if (wanted.playing) e.flags |= clapabi::kTransportIsPlaying;
  return e;
}

std::uint32_t coreEventSize(std::uint16_t type) {
  switch (type) {
    case clapabi::kEventNoteOn:
    case clapabi::kEventNoteOff:
    case clapabi::kEventNoteChoke:
    case clapabi::kEventNoteEnd:
      return sizeof(clapabi::EventNote);
    case clapabi::kEventParamValue:
      return sizeof(clapabi::EventParamValue);
    case clapabi::kEventParamMod:
      return sizeof(clapabi::EventParamMod);
    case clapabi::kEventParamGestureBegin:
    case clapabi::kEventParamGestureEnd:
      return sizeof(clapabi::EventParamGesture);
    case clapabi::kEventTransport:
      return sizeof(clapabi::EventTransport);
    case clapabi::kEventMidi:
      return sizeof(clapabi::EventMidi);
    default:
      return 0;
  }
}

// ---- input list ---------------------------------------------------------

InputEventList::InputEventList() {
  list_.ctx = this;
  list_.size = &InputEventList::sizeCallback;
  list_.get = &InputEventList::getCallback;
}

InputEventList::InputEventList(const InputEventList& other) : InputEventList() {
  events_ = other.events_;
}

InputEventList& InputEventList::operator=(const InputEventList& other) {
  events_ = other.events_;
  return *this;
}

void InputEventList::checkSize(std::uint32_t size, std::size_t recordSize) {
  if (size > recordSize)
    throw std::invalid_argument("event size field is larger than its record");
}

void InputEventList::addRaw(const clapabi::EventHeader& event) {
  if (event.size < sizeof(clapabi::EventHeader))
    throw std::invalid_argument("event size field is smaller than an event header");
  const auto at = std::upper_bound(
      events_.begin(), events_.end(), event.time,
      [](std::uint32_t time, const std::vector<std::uint64_t>& e) { return time < headerOf(e)->time; });
  events_.insert(at, copyEvent(event));
}

const clapabi::EventHeader* InputEventList::get(std::size_t index) const {
  return index < events_.size() ? headerOf(events_[index]) : nullptr;
}

std::uint32_t InputEventList::sizeCallback(const clapabi::InputEvents* list) {
  return static_cast<std::uint32_t>(static_cast<const InputEventList*>(list->ctx)->events_.size());
}

const clapabi::EventHeader* InputEventList::getCallback(const clapabi::InputEvents* list,
                                                        std::uint32_t index) {
  return static_cast<const InputEventList*>(list->ctx)->get(index);
}

// ---- output list --------------------------------------------------------

OutputEventList::OutputEventList() {
  list_.ctx = this;
  list_.tryPush = &OutputEventList::tryPush;
}

OutputEventList::OutputEventList(OutputEventList&& other) noexcept : OutputEventList() {
  *this = std::move(other);
}

OutputEventList& OutputEventList::operator=(OutputEventList&& other) noexcept {
  events_ = std::move(other.events_);
  refuseAll_ = other.refuseAll_;
  capacity_ = other.capacity_;
  attempts_ = other.attempts_;
  refused_ = other.refused_;
  problems_ = std::move(other.problems_);
  return *this;
}

const clapabi::EventHeader* OutputEventList::get(std::size_t index) const {
  return index < events_.size() ? headerOf(events_[index]) : nullptr;
}

void OutputEventList::copyOut(const clapabi::EventHeader* header, void* to, std::size_t size) {
  std::memcpy(to, header, size);
}

void OutputEventList::clear() {
  events_.clear();
  attempts_ = 0;
  refused_ = 0;
  problems_.clear();
}

void OutputEventList::append(const clapabi::EventHeader& event, std::uint32_t timeOffset) {
  auto storage = copyEvent(event);
  reinterpret_cast<clapabi::EventHeader*>(storage.data())->time += timeOffset;
  events_.push_back(std::move(storage));
}

bool OutputEventList::tryPush(const clapabi::OutputEvents* list, const clapabi::EventHeader* event) {
  auto& self = *static_cast<OutputEventList*>(list->ctx);
  ++self.attempts_;
  if (event == nullptr) {
    self.problems_.push_back("null event pushed");
    ++self.refused_;
    return false;
  }
  if (event->size < sizeof(clapabi::EventHeader)) {
    self.problems_.push_back("event of type " + std::to_string(event->type) + " pushed with size " +
                             std::to_string(event->size) + ", smaller than its header");
    ++self.refused_;
    return false;
  }
  if (self.refuseAll_ || (self.capacity_ && self.events_.size() >= *self.capacity_)) {
    ++self.refused_;
    return false;
  }
  if (event->spaceId == clapabi::kCoreEventSpace) {
    const std::uint32_t expected = coreEventSize(event->type);
    if (expected == 0) {
      self.problems_.push_back("core event of unknown type " + std::to_string(event->type));
    } else if (event->size != expected) {
      self.problems_.push_back("core event of type " + std::to_string(event->type) +
                               " pushed with size " + std::to_string(event->size) + ", expected " +
                               std::to_string(expected));
    }
  }
  self.events_.push_back(copyEvent(*event));
  return true;
}

}  // namespace host
