// The C functions behind the host record and the host extension tables.
// Internal to the host library: each reaches its Host through the record's
// host data and writes its call into the Host's records.
#pragma once

#include <clapabi/clapabi.h>
#include <clapabi/presets.h>

#include <cstdint>
#include <string_view>

namespace host {

struct HostCallbacks {
  static const void* getExtension(const clapabi::Host* h, const char* id);
  static void requestRestart(const clapabi::Host* h);
  static void requestProcess(const clapabi::Host* h);
  static void requestCallback(const clapabi::Host* h);

  static void paramsRescan(const clapabi::Host* h, std::uint32_t flags);
  static void paramsClear(const clapabi::Host* h, clapabi::Id id, std::uint32_t flags);
  static void paramsRequestFlush(const clapabi::Host* h);

  static void latencyChanged(const clapabi::Host* h);

  static void guiResizeHintsChanged(const clapabi::Host* h);
  static bool guiRequestResize(const clapabi::Host* h, std::uint32_t width, std::uint32_t height);
  static bool guiRequestShow(const clapabi::Host* h);
  static bool guiRequestHide(const clapabi::Host* h);
  static void guiClosed(const clapabi::Host* h, bool wasDestroyed);

  static bool timerRegister(const clapabi::Host* h, std::uint32_t periodMs, clapabi::Id* id);
  static bool timerUnregister(const clapabi::Host* h, clapabi::Id id);

  static void stateMarkDirty(const clapabi::Host* h);

  template <bool Draft>
  static bool menuPopulate(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                           const clapabi::ContextMenuBuilder* builder);
  template <bool Draft>
  static bool menuPerform(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                          clapabi::Id action);
  template <bool Draft>
  static bool menuCanPopup(const clapabi::Host* h);
  template <bool Draft>
  static bool menuPopup(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                        std::int32_t screen, std::int32_t x, std::int32_t y);

  template <bool Draft>
  static void presetLoadError(const clapabi::Host* h, std::uint32_t kind, const char* location,
                              const char* loadKey, std::int32_t osError, const char* message);
  template <bool Draft>
  static void presetLoaded(const clapabi::Host* h, std::uint32_t kind, const char* location,
                           const char* loadKey);
};

// The table of one host extension id, null for ids this host lacks.
const void* hostExtensionTable(std::string_view id);

}  // namespace host
