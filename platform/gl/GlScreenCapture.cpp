#include "platform/gl/GlScreenCapture.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "platform/gl/GlApi.h"

namespace Gl {

void GlScreenCapture::CaptureToFile(const std::string& pngPath) { pendingPath = pngPath; }

void GlScreenCapture::FinishFrame(const LetterboxMapping::PixelViewport& viewport) {
    if (!pendingPath.empty()) {
        // A shot still being written goes first, whole, so neither file is lost.
        FinishWrites();
        ReadBack(viewport);
        return;
    }
    if (encoder.Busy() && encoder.Step(EncodeBytesPerFrame)) {
        Save();
    }
}

void GlScreenCapture::FinishWrites() {
    if (encoder.Busy()) {
        encoder.Finish();
        Save();
    }
}

void GlScreenCapture::ReadBack(const LetterboxMapping::PixelViewport& viewport) {
    writingPath.swap(pendingPath);
    pendingPath.clear();
    rows.resize(static_cast<size_t>(viewport.width) * static_cast<size_t>(viewport.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first, and the back buffer may keep any alpha while a screenshot
    // is opaque: the encoder reads the rows as they came, so this frame copies nothing more.
    // It takes them by swap and hands back the last image's room.
    if (!encoder.Start(viewport.width, viewport.height, rows, {.bottomRowFirst = true, .opaque = true})) {
        Engine::Log::Warn("cannot write '%s': bad image %dx%d", writingPath.c_str(), viewport.width, viewport.height);
        failed = true;
    }
}

void GlScreenCapture::Save() {
    if (!Engine::WriteEncodedPngFile(writingPath, encoder.Png())) {
        failed = true;
        return;
    }
    ++captures;
}

}  // namespace Gl
