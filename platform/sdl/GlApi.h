#pragma once

// The GL entry points the renderer uses. Only calls and formats that OpenGL ES 3.0 also has
// are used, so the renderer can move to a phone's GL ES context unchanged.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
