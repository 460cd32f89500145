#pragma once

// The GL entry points the renderer uses: OpenGL ES 3.0, the API WebGL2 has, declared by the
// same header on the desktop and the web. The desktop links them from libGLESv2; the web has
// no loader and calls them directly. So a call WebGL2 lacks does not compile on either.
#include <GLES3/gl3.h>
