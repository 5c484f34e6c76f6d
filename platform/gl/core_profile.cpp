#include "platform/gl/core_profile.h"

#include "platform/gl/gl.h"

namespace native::gl {

bool currentContextIsCore33() {
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  const bool version = major > 3 || (major == 3 && minor >= 3);
  return version && (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

}  // namespace native::gl
