#include "platform/gl/gl.h"

#include <cstdint>

namespace {

// wglGetProcAddress answers some failures with small numbers instead of null.
bool usable(PROC p) {
  const auto value = reinterpret_cast<std::intptr_t>(p);
  return value != 0 && value != 1 && value != 2 && value != 3 && value != -1;
}

template <typename Function>
bool look(Function& out, const char* name) {
  PROC p = wglGetProcAddress(name);
  if (!usable(p)) {
    static HMODULE library = GetModuleHandleW(L"opengl32.dll");
    p = library != nullptr ? GetProcAddress(library, name) : nullptr;
  }
  if (p == nullptr) return false;
  out = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(p));
  return true;
}

}  // namespace

#define KIT_GL_DEFINE_POINTER(type, name) type name = nullptr;
KIT_GL_LOADED_FUNCTIONS(KIT_GL_DEFINE_POINTER)
#undef KIT_GL_DEFINE_POINTER

namespace native::gl {

bool loadFunctions() {
  bool all = true;
#define KIT_GL_LOAD(type, name) all = look(name, #name) && all;
  KIT_GL_LOADED_FUNCTIONS(KIT_GL_LOAD)
#undef KIT_GL_LOAD
  return all;
}

}  // namespace native::gl
