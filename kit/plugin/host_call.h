// Every function a host calls runs its body through guarded: an exception
// must never unwind into the host's C frames (that is undefined there), so
// whatever escapes is turned into the answer a plain failure gives.
#pragma once

#include <type_traits>
#include <utility>

namespace kit {

template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

template <class Body>
void guarded(Body&& body) noexcept {
  static_assert(std::is_void_v<decltype(body())>, "give the failure's answer for a result");
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace kit
