#include "platform/gl/GlScreenCapture.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Log.h"
#include "platform/gl/GlApi.h"

namespace Gl {

namespace {

// A multisampled back buffer resolves only into the same format, so the copy takes the back
// buffer's: RGB8 where it has no alpha (the web's canvas), RGBA8 otherwise.
GLenum BackBufferFormat() {
    GLint alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    return alphaBits > 0 ? GL_RGBA8 : GL_RGB8;
}

}  // namespace

void GlScreenCapture::CaptureToFile(const std::string& pngPath) { pendingPath = pngPath; }

void GlScreenCapture::FinishFrame(const LetterboxMapping::PixelViewport& viewport) {
    if (!pendingPath.empty()) {
        // A shot still being written goes first, whole, so neither file is lost.
        FinishWrites();
        Take(viewport);
        return;
    }
    if (readingRows) {
        ReadRows(ReadBytesPerFrame);
        return;
    }
    if (encoder.Busy() && encoder.Step(EncodeBytesPerFrame)) {
        Save();
    }
}

void GlScreenCapture::FinishWrites() {
    if (readingRows) {
        ReadRows(SIZE_MAX);
    }
    if (encoder.Busy()) {
        encoder.Finish();
        Save();
    }
}

void GlScreenCapture::Take(const LetterboxMapping::PixelViewport& viewport) {
    writingPath.swap(pendingPath);
    pendingPath.clear();
    if (viewport.width < 1 || viewport.height < 1 || viewport.width > Engine::MaxImageSide ||
        viewport.height > Engine::MaxImageSide || viewport.x < 0 || viewport.y < 0) {
        Engine::Log::Warn("cannot write '%s': bad image %dx%d", writingPath.c_str(), viewport.width, viewport.height);
        failed = true;
        return;
    }
    shot = viewport;
    rowsRead = 0;
    rows.resize(static_cast<size_t>(viewport.width) * static_cast<size_t>(viewport.height) * 4);
    if (gpuCopyWorks && CopyOnGpu()) {
        readingRows = true;
        return;
    }
    ReadWhole();
}

bool GlScreenCapture::CopyOnGpu() {
    bool firstCopy = copyFramebuffer == 0;
    if (firstCopy) {
        // Errors left by others would be taken for the copy's.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
    }
    PrepareCopy(shot.x + shot.width, shot.y + shot.height);
    if (!gpuCopyWorks) {
        return false;
    }
    GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFramebuffer);
    int x1 = shot.x + shot.width;
    int y1 = shot.y + shot.height;
    glBlitFramebuffer(shot.x, shot.y, x1, y1, shot.x, shot.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (scissored == GL_TRUE) {
        glEnable(GL_SCISSOR_TEST);
    }
    // Asking costs a wait for the GPU, so only the first copy checks that copies work here.
    if (firstCopy && glGetError() != GL_NO_ERROR) {
        Engine::Log::Warn("the GPU cannot copy the screen; shots are read back whole in their frame");
        gpuCopyWorks = false;
        return false;
    }
    return true;
}

void GlScreenCapture::PrepareCopy(int width, int height) {
    if (copyFramebuffer != 0 && width <= copyWidth && height <= copyHeight) {
        return;
    }
    if (copyFramebuffer != 0) {
        glDeleteFramebuffers(1, &copyFramebuffer);
        glDeleteTextures(1, &copyTexture);
    }
    copyWidth = std::max(width, copyWidth);
    copyHeight = std::max(height, copyHeight);
    GLenum format = BackBufferFormat();
    glGenTextures(1, &copyTexture);
    glBindTexture(GL_TEXTURE_2D, copyTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, format, copyWidth, copyHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &copyFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copyTexture, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Engine::Log::Warn("the GPU cannot copy the screen; shots are read back whole in their frame");
        gpuCopyWorks = false;
    }
}

void GlScreenCapture::ReadRows(std::size_t budgetBytes) {
    std::size_t rowBytes = static_cast<std::size_t>(shot.width) * 4;
    std::size_t budgetRows = std::max<std::size_t>(1, budgetBytes / rowBytes);
    int count = static_cast<int>(std::min<std::size_t>(budgetRows, static_cast<std::size_t>(shot.height - rowsRead)));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(shot.x, shot.y + rowsRead, shot.width, count, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data() + static_cast<std::size_t>(rowsRead) * rowBytes);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rowsRead += count;
    if (rowsRead == shot.height) {
        readingRows = false;
        StartEncoding();
    }
}

void GlScreenCapture::ReadWhole() {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(shot.x, shot.y, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    StartEncoding();
}

void GlScreenCapture::StartEncoding() {
    // GL gives the bottom row first, and the back buffer may keep any alpha while a screenshot
    // is opaque: the encoder reads the rows as they came, so no frame copies them once more.
    // It takes them by swap and hands back the last image's room.
    if (!encoder.Start(shot.width, shot.height, rows, {.bottomRowFirst = true, .opaque = true})) {
        Engine::Log::Warn("cannot write '%s': bad image %dx%d", writingPath.c_str(), shot.width, shot.height);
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
