#include "platform/gl/GlScreenCapture.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/Image.h"
#include "engine/Log.h"

#if defined(__EMSCRIPTEN__)
// Emscripten's WebGL2 library has it, under the name desktop OpenGL gives it.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#endif

namespace Gl {

void ReadPackBuffer(void* bytes, std::size_t offset, std::size_t count) {
#if defined(__EMSCRIPTEN__)
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(count), bytes);
#else
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, static_cast<GLintptr>(offset),
                                          static_cast<GLsizeiptr>(count), GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        std::memcpy(bytes, mapped, count);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
#endif
}

void GlScreenCapture::CaptureToFile(const std::string& pngPath) { pendingPath = pngPath; }

void GlScreenCapture::FinishFrame(const LetterboxMapping::PixelViewport& viewport) {
    if (!pendingPath.empty()) {
        // A shot still being written goes first, whole, so neither file is lost.
        FinishWrites();
        Take(viewport);
        return;
    }
    // The frame that took the pixels over has paid for that; the encoding starts on the next.
    if (reading || tookOverThisFrame) {
        return;
    }
    if (encoder.Busy() && encoder.Step(EncodeBytesPerFrame)) {
        Save();
    }
}

void GlScreenCapture::StartFrame() {
    readWaitMs = 0.0;
    tookOverThisFrame = reading && ReadIsDone();
    if (tookOverThisFrame) {
        ReadRows(RowsPerFrame());
    }
}

std::shared_ptr<const Engine::Texture> GlScreenCapture::HeldPixels(const std::string& pngPath) {
    if (pendingPath == pngPath) {
        return nullptr;
    }
    if (reading && writingPath == pngPath) {
        // Asked for before the read is in: the GPU is waited for, once.
        TakeOverPixels();
    }
    return held != nullptr && heldPath == pngPath ? held : nullptr;
}

void GlScreenCapture::FinishWrites() {
    if (reading) {
        // Taking the pixels before the fence has passed waits for the GPU, once.
        TakeOverPixels();
    }
    if (encoder.Busy()) {
        encoder.Finish();
        Save();
    }
}

void GlScreenCapture::Take(const LetterboxMapping::PixelViewport& viewport) {
    writingPath.swap(pendingPath);
    pendingPath.clear();
    heldPath.clear();
    rowsRead = 0;
    if (viewport.width < 1 || viewport.height < 1 || viewport.width > Engine::MaxImageSide ||
        viewport.height > Engine::MaxImageSide) {
        Engine::Log::Warn("cannot write '%s': bad image %dx%d", writingPath.c_str(), viewport.width, viewport.height);
        failed = true;
        return;
    }
    shot = viewport;
    std::size_t bytes = static_cast<std::size_t>(viewport.width) * static_cast<std::size_t>(viewport.height) * 4;
    rows.resize(bytes);
    // A buffer of its own for each shot: a browser keeps a copy of a read buffer on its side to
    // hand it over quickly, and throws that copy away when the buffer is written again.
    glGenBuffers(1, &packBuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Into the buffer: queued behind the frame's drawing, nothing waits here.
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    reading = true;
}

bool GlScreenCapture::ReadIsDone() const {
    if (readDone == nullptr) {
        return true;
    }
    GLenum status = glClientWaitSync(readDone, 0, 0);
    return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED || status == GL_WAIT_FAILED;
}

void GlScreenCapture::TakeOverPixels() { ReadRows(static_cast<std::size_t>(shot.height)); }

std::size_t GlScreenCapture::RowsPerFrame() const {
    std::size_t stride = static_cast<std::size_t>(shot.width) * 4;
    return std::max<std::size_t>(1, ReadBytesPerFrame / stride);
}

// Each slice of rows is copied at once into the held image, top row first and opaque as the
// file will be; the last slice in starts the encoding.
void GlScreenCapture::ReadRows(std::size_t count) {
    if (readDone != nullptr) {
        glDeleteSync(readDone);
        readDone = nullptr;
    }
    if (rowsRead == 0) {
        HoldRoom();
    }
    std::size_t height = static_cast<std::size_t>(shot.height);
    std::size_t stride = static_cast<std::size_t>(shot.width) * 4;
    std::size_t end = std::min(height, rowsRead + count);
    auto before = std::chrono::steady_clock::now();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer);
    ReadPackBuffer(rows.data() + rowsRead * stride, rowsRead * stride, (end - rowsRead) * stride);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readWaitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    for (std::size_t row = rowsRead; row < end; ++row) {
        uint8_t* to = held->rgba.data() + (height - 1 - row) * stride;
        std::memcpy(to, rows.data() + row * stride, stride);
        for (std::size_t alpha = 3; alpha < stride; alpha += 4) {
            to[alpha] = 255;
        }
    }
    rowsRead = end;
    if (rowsRead < height) {
        return;
    }
    glDeleteBuffers(1, &packBuffer);
    packBuffer = 0;
    reading = false;
    heldPath = writingPath;
    StartEncoding();
}

// The last held image is reused when nothing shows it any more.
void GlScreenCapture::HoldRoom() {
    if (held == nullptr || held.use_count() > 1) {
        held = std::make_shared<Engine::Texture>();
    }
    held->width = shot.width;
    held->height = shot.height;
    held->rgba.resize(rows.size());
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
