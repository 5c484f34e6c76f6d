// Counts heap allocations and mutex locks made on the calling thread while a
// probe is armed, so tests can show that the audio path does neither. It sees
// every allocation of the process, the plug-in module's included: in a plain
// build by interposing malloc and friends, under AddressSanitizer through its
// allocation hooks.
#pragma once

#include <cstdint>

namespace probe {

struct Counts {
  std::uint64_t allocations = 0;
  std::uint64_t locks = 0;
};

// Arms counting on this thread until the scope ends.
class RealtimeScope {
 public:
  RealtimeScope();
  ~RealtimeScope();
  RealtimeScope(const RealtimeScope&) = delete;
  RealtimeScope& operator=(const RealtimeScope&) = delete;
  Counts counts() const;
};

// Whether allocations can be seen in this build (false would make the test
// meaningless, so tests fail rather than pass silently).
bool allocationsObservable();

}  // namespace probe
