// The check every window system's back-end makes once it has a GL context.
#pragma once

namespace native::gl {

// With a context current: whether it really is GL 3.3 or later, core profile.
bool currentContextIsCore33();

}  // namespace native::gl
