// Nothing the host calls may let an exception out: the interface is a C ABI
// and the host cannot catch it. Each entry point runs its body through
// guarded() and answers as a failure would when something inside throws.
#pragma once

#include <utility>

namespace vst3adaptor {

template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

template <class Body>
void guardedVoid(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace vst3adaptor
