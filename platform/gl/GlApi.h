#pragma once

// The GL entry points the renderer uses: OpenGL ES 3.0, the API WebGL2 has, declared by the
// same header on the desktop and the web. The desktop links them from libGLESv2; the web has
// no loader and calls them directly. So a call WebGL2 lacks does not compile on either.
#include <GLES3/gl3.h>

#include <cstddef>

namespace Gl {

// Copies the start of the buffer bound to GL_PIXEL_PACK_BUFFER into `bytes`: WebGL2 has
// getBufferSubData and no mapping for reading, OpenGL ES 3.0 the other way round.
void ReadPackBuffer(void* bytes, std::size_t count);

}  // namespace Gl
