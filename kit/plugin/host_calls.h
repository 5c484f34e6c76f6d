// The calls the core makes into its host. Each looks the host's extension up
// at its use (never cached) and is skipped when the host lacks it.
#pragma once

#include <cstdint>

#include <clapabi/clapabi.h>

namespace kit {

class HostCalls {
 public:
  explicit HostCalls(const clapabi::Host* host) : host_(host) {}

  // Either thread: the host answers lookups on any thread. Null when the
  // host lacks the extension.
  const clapabi::Host* host() const { return host_; }
  template <class T>
  const T* extension(const char* id) const {
    if (!host_ || !host_->getExtension) return nullptr;
    return static_cast<const T*>(host_->getExtension(host_, id));
  }

  // Main thread.
  void requestFlush() const;
  void rescanParams(std::uint32_t flags) const;
  void latencyChanged() const;
  // The host's answer to a new pixel size; false when it has no gui extension.
  bool requestResize(std::uint32_t width, std::uint32_t height) const;
  // False, with id untouched, unless the host hands out a valid id.
  bool registerTimer(std::uint32_t periodMs, clapabi::Id& id) const;
  void unregisterTimer(clapabi::Id id) const;

  // Either thread.
  bool canRequestRestart() const { return host_ && host_->requestRestart; }
  void requestRestart() const;

 private:
  const clapabi::Host* host_;
};

}  // namespace kit
