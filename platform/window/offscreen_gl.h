#pragma once
#include <memory>

namespace native {

// A current-able OpenGL 3.3 core-profile context with no visible window, for
// drawing into framebuffers (tools, tests, benchmarks). Null when no display
// or no GL 3.3 is available.
//
// create() leaves the new context current on the calling thread. Its default
// framebuffer is small (64 x 64, 8 stencil bits); callers draw into their own
// framebuffer objects. Each context has its own display connection, so any
// number of them may exist beside windows of this layer.
class OffscreenGl {
 public:
  static std::unique_ptr<OffscreenGl> create();
  virtual ~OffscreenGl() = default;
  // Makes the context current on the calling thread; false if that failed.
  virtual bool makeCurrent() = 0;
};

}  // namespace native
