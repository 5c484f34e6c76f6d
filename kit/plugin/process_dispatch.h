// The host's process call cut into segments at every parameter and transport
// event, so that the product sees each change at the sample where the host
// put it; notes are gathered for the products that take them. Audio thread:
// no allocation, no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <clapabi/clapabi.h>

#include "kit/plugin/process_context.h"
#include "kit/values/param_store.h"

namespace kit {

class Plugin;

class ProcessDispatch {
 public:
  static constexpr std::size_t kMaxNotes = 1024;

  // Audio thread, active: one host block, handed to plugin.process segment
  // by segment (or passed through when the buffers are not stereo).
  void run(const clapabi::Process& process, Plugin& plugin, double sampleRate);

  // The thread of the flush (audio while processing, else main): applies
  // the parameter values among the events.
  static void applyParamEvents(const clapabi::InputEvents* in, ParamStore& params);

  // Notes dropped because a block held more than the list takes. Audio
  // thread, or any thread while no process call runs.
  std::uint64_t droppedNotes() const { return droppedNotes_; }

 private:
  void collectNotes(const clapabi::Process& process);
  void insertNote(const NoteEvent& note);
  void applyTransport(const clapabi::EventTransport& event);
  static void applyParamEvent(const clapabi::EventHeader& event, ParamStore& params);
  static void passThrough(const clapabi::Process& process);

  // The notes of the current block, ordered by time.
  std::array<NoteEvent, kMaxNotes> notes_{};
  std::size_t noteCount_ = 0;
  std::size_t noteRead_ = 0;
  std::uint64_t droppedNotes_ = 0;
  TransportInfo transport_{};
  std::uint32_t transportTime_ = 0;
};

}  // namespace kit
