#pragma once
// OpenGL on Windows: opengl32.dll exports only the GL 1.1 functions, which
// the system's GL/gl.h declares. Everything newer that this project calls is
// a function pointer of ours under the function's own name, filled by
// loadFunctions() once a context is current. The system's GL/glext.h gives
// the constants and the pointer types, and no prototypes.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN 1
#endif
#ifndef NOMINMAX
#define NOMINMAX 1
#endif
#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

// Every GL function past 1.1 that the project calls: type, name. A call to
// one missing here fails to compile on Windows, never at run time.
#define KIT_GL_LOADED_FUNCTIONS(X)                                               \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                     \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                       \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                           \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                 \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                               \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                 \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                             \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                 \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                           \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                     \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                   \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                     \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                     \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                       \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                     \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                           \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                     \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                         \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                       \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                           \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                 \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                 \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                       \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                           \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                 \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                               \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                 \
  X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, glGetFramebufferAttachmentParameteriv) \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                       \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                         \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                           \
  X(PFNGLISBUFFERPROC, glIsBuffer)                                               \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                         \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                         \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                       \
  X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate)                             \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                           \
  X(PFNGLTEXBUFFERPROC, glTexBuffer)                                             \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                             \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                             \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, glVertexAttribIPointer)                       \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

#define KIT_GL_DECLARE_POINTER(type, name) extern type name;
KIT_GL_LOADED_FUNCTIONS(KIT_GL_DECLARE_POINTER)
#undef KIT_GL_DECLARE_POINTER

namespace native::gl {

// With a context current: fills every pointer above, from the driver
// (wglGetProcAddress) or, for what opengl32.dll itself exports, from there.
// False when any is missing; the pointers found are kept all the same.
// Main thread; run after every context is made (cheap, and drivers may hand
// out other entry points for another pixel format).
bool loadFunctions();

}  // namespace native::gl
