#pragma once
// The GL entry points. The desktop resolves them through libepoxy (desktop GL or ES); the web
// has WebGL 2, which is OpenGL ES 3.0 through the GLES 3 headers.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
