// What the tests and the tiny test module agree on: plug-in ids, parameter
// ids and the commands a value of the Command parameter runs.
#pragma once

#include <cstdint>

namespace tiny {

inline constexpr const char kCopyId[] = "test.tiny.copy";
inline constexpr const char kRudeId[] = "test.tiny.rude";      // calls the host from create
inline constexpr const char kNoInitId[] = "test.tiny.noinit";  // init returns false

enum Param : std::uint32_t {
  kCommand = 0,   // a value event runs the command of that number
  kLatency = 1,   // latency reported from the next activation
  kEcho = 2,      // events are pushed back and added to output channel 0
  kFaults = 3,    // events out of order or outside their block
  kRefused = 4,   // output pushes the host refused
  kTicks = 5,     // timer and main-thread callbacks received
  kMenuItems = 6, // items the host added at the last populate
  kAnswer = 7,    // the host's last answer to a command, 1 or 0
  kBlocks = 8,    // process calls
  kBeats = 9,     // song position of the last block's transport, -1 without one
  kParamCount = 10,
};

enum Command : int {
  kCmdRequestFlush = 1,
  kCmdLatencyChanged = 2,
  kCmdTimerRegister = 3,
  kCmdTimerUnregister = 4,
  kCmdUnregisterUnknownTimer = 5,
  kCmdRequestRestart = 6,
  kCmdRequestProcess = 7,
  kCmdRequestCallback = 8,
  kCmdMarkDirty = 9,
  kCmdRescanText = 10,
  kCmdRescanAll = 11,
  kCmdRequestResize = 12,
  kCmdMenuPopulate = 13,
  kCmdMenuPerform = 14,
  kCmdParamsClear = 15,
  kCmdGuiHintsChanged = 16,
  kCmdGuiRequestShow = 17,
  kCmdGuiRequestHide = 18,
  kCmdGuiClosed = 19,
  kCmdMenuCanPopup = 20,
  kCmdMenuPopup = 21,
};

}  // namespace tiny
