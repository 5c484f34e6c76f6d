// Event lists as a host passes them to process and to the params flush:
// makers for each kind of event with its size field right, an input list
// kept in time order, and an output list that copies what a plug-in pushes.
#pragma once

#include <clapabi/clapabi.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

clapabi::EventParamValue makeParamValue(std::uint32_t time, clapabi::Id param, double value);
clapabi::EventParamMod makeParamMod(std::uint32_t time, clapabi::Id param, double amount);
clapabi::EventParamGesture makeGestureBegin(std::uint32_t time, clapabi::Id param);
clapabi::EventParamGesture makeGestureEnd(std::uint32_t time, clapabi::Id param);
clapabi::EventNote makeNoteOn(std::uint32_t time, std::int16_t port, std::int16_t channel,
                              std::int16_t key, double velocity, std::int32_t noteId = -1);
clapabi::EventNote makeNoteOff(std::uint32_t time, std::int16_t port, std::int16_t channel,
                               std::int16_t key, double velocity, std::int32_t noteId = -1);
clapabi::EventMidi makeMidi(std::uint32_t time, std::uint16_t port, std::uint8_t status,
                            std::uint8_t data1, std::uint8_t data2);

// What a transport event says, in plain numbers; flags follow from which
// parts are given.
struct TransportPosition {
  bool playing = false;
  std::optional<double> tempo = 120.0;         // beats per minute
  std::optional<double> beats = 0.0;           // song position
  double barStartBeats = 0.0;                  // with the beats timeline
  std::optional<double> seconds;               // seconds timeline
  std::optional<std::uint16_t> numerator = 4;  // time signature, with denominator
  std::uint16_t denominator = 4;
};
clapabi::EventTransport makeTransport(std::uint32_t time, const TransportPosition& wanted);

// The record size the standard fixes for a core event type, 0 for a type
// this host does not know.
std::uint32_t coreEventSize(std::uint16_t type);

// Copies of events, handed out in time order (events of equal time in the
// order they were added).
class InputEventList {
 public:
  InputEventList();
  InputEventList(const InputEventList& other);
  InputEventList& operator=(const InputEventList& other);

  // Copies header.size bytes starting at the header; the caller guarantees
  // they are readable. Sizes below a header are refused with
  // std::invalid_argument.
  void addRaw(const clapabi::EventHeader& header);
  template <class Event>
  void add(const Event& event) {
    checkSize(event.header.size, sizeof(Event));
    addRaw(event.header);
  }

  std::size_t size() const { return events_.size(); }
  bool empty() const { return events_.empty(); }
  const clapabi::EventHeader* get(std::size_t index) const;
  void clear() { events_.clear(); }

  const clapabi::InputEvents* clap() const { return &list_; }

 private:
  static void checkSize(std::uint32_t size, std::size_t recordSize);
  static std::uint32_t sizeCallback(const clapabi::InputEvents* list);
  static const clapabi::EventHeader* getCallback(const clapabi::InputEvents* list,
                                                 std::uint32_t index);

  // Each event in its own 8-byte aligned storage, so pointers stay put.
  std::vector<std::vector<std::uint64_t>> events_;
  clapabi::InputEvents list_{};
};

// Copies every event a plug-in pushes, or refuses pushes when told to.
class OutputEventList {
 public:
  OutputEventList();
  OutputEventList(const OutputEventList&) = delete;
  OutputEventList& operator=(const OutputEventList&) = delete;
  OutputEventList(OutputEventList&& other) noexcept;
  OutputEventList& operator=(OutputEventList&& other) noexcept;

  // Refuse every push (try-push returns false) while set.
  void refusePushes(bool refuse) { refuseAll_ = refuse; }
  // Accept at most this many events in total; later pushes are refused.
  void acceptAtMost(std::optional<std::size_t> count) { capacity_ = count; }

  std::size_t size() const { return events_.size(); }
  bool empty() const { return events_.empty(); }
  const clapabi::EventHeader* get(std::size_t index) const;
  // The event at index as its record type, when it is large enough for it.
  template <class Event>
  std::optional<Event> as(std::size_t index) const {
    const clapabi::EventHeader* header = get(index);
    if (header == nullptr || header->size < sizeof(Event)) return std::nullopt;
    Event event;
    copyOut(header, &event, sizeof(Event));
    return event;
  }
  // Every core event of one type, as its record type, in push order.
  template <class Event>
  std::vector<Event> all(std::uint16_t type) const {
    std::vector<Event> out;
    for (std::size_t i = 0; i < size(); ++i) {
      const clapabi::EventHeader* header = get(i);
      if (header->spaceId != clapabi::kCoreEventSpace || header->type != type) continue;
      if (auto event = as<Event>(i)) out.push_back(*event);
    }
    return out;
  }

  std::size_t pushAttempts() const { return attempts_; }
  std::size_t refused() const { return refused_; }
  // Pushed events that break the standard's rules (a size below the header,
  // a core event whose size is not its type's record size, a null event).
  const std::vector<std::string>& problems() const { return problems_; }

  void clear();
  // Stores a copy without any checks or counting; for hosts that gather
  // events from several calls (times may be moved by offset).
  void append(const clapabi::EventHeader& header, std::uint32_t timeOffset = 0);

  const clapabi::OutputEvents* clap() const { return &list_; }

 private:
  static void copyOut(const clapabi::EventHeader* header, void* to, std::size_t size);
  static bool tryPush(const clapabi::OutputEvents* list, const clapabi::EventHeader* event);

  std::vector<std::vector<std::uint64_t>> events_;
  clapabi::OutputEvents list_{};
  bool refuseAll_ = false;
  std::optional<std::size_t> capacity_;
  std::size_t attempts_ = 0;
  std::size_t refused_ = 0;
  std::vector<std::string> problems_;
};

}  // namespace host
