#include "platform/gl/GlScreenCapture.h"

#include <algorithm>

#include "engine/Image.h"
#include "platform/gl/GlApi.h"

namespace Gl {

void GlScreenCapture::CaptureToFile(const std::string& pngPath) { pendingPath = pngPath; }

bool GlScreenCapture::FinishFrame(const LetterboxMapping::PixelViewport& viewport) {
    if (pendingPath.empty()) {
        return true;
    }
    std::string path;
    path.swap(pendingPath);
    auto width = static_cast<size_t>(viewport.width);
    auto height = static_cast<size_t>(viewport.height);
    size_t stride = width * 4;
    rows.resize(stride * height);
    flipped.resize(stride * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first; PNG wants the top row first.
    for (size_t row = 0; row < height; ++row) {
        std::copy_n(rows.data() + (height - 1 - row) * stride, stride, flipped.data() + row * stride);
    }
    // The back buffer may keep any alpha; a screenshot is opaque.
    for (size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    if (!Engine::WritePngFile(path, viewport.width, viewport.height, flipped.data())) {
        return false;
    }
    ++captures;
    return true;
}

}  // namespace Gl
