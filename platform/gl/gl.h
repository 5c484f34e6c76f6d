#pragma once
// The project's one way to reach OpenGL. Every file that calls GL includes
// this header and nothing else for GL, so that a platform whose GL library
// exports only the 1.1 functions can swap in a function loader here alone.
//
// On Linux the GL library exports every GL 3.3 core function, so the
// prototypes are declared directly. On Windows everything past GL 1.1 is
// loaded once a context is current (win32/gl_functions.h).

#if defined(_WIN32)
#include "platform/gl/win32/gl_functions.h"
#else
// Another GL header (GL/glx.h pulls one in) that came first has declared the
// types without the function prototypes, and they cannot be added later.
#if (defined(__gl_h_) || defined(__gl_glext_h_)) && !defined(GL_GLEXT_PROTOTYPES)
#error "include platform/gl/gl.h before any other GL header"
#endif
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
