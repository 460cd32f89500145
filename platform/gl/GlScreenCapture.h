#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/PlatformServices.h"
#include "engine/PngEncoder.h"
#include "platform/gl/LetterboxMapping.h"

namespace Gl {

// Saves the frame the game asked for: the request is kept until that frame has been drawn,
// then the letter-boxed game area is copied on the GPU into a framebuffer of its own (cheap),
// read back from there a band of rows a frame, and the PNG is encoded a slice a frame and
// written when complete, so the frame of a death pays neither for a whole read-back (tens of
// milliseconds in software GL) nor for the encoding (on the web, with no threads, both are the
// frame thread's). The copy's GL names are made on the first shot and go with the context.
class GlScreenCapture final : public Engine::ScreenCapture {
public:
    // Bytes of the image encoded a frame: a 540x960 shot takes 8 frames, about 2 ms each here.
    static constexpr std::size_t EncodeBytesPerFrame = 256 * 1024;
    // Bytes of the copy read back a frame: a 540x960 shot takes 8 frames.
    static constexpr std::size_t ReadBytesPerFrame = 256 * 1024;

    void CaptureToFile(const std::string& pngPath) override;
    void FinishWrites() override;
    bool Pending() const { return !pendingPath.empty(); }
    bool Writing() const { return readingRows || encoder.Busy(); }
    // Call after the frame is drawn and before the buffers are swapped: takes a capture asked
    // for, or encodes the next slice of one taken before.
    void FinishFrame(const LetterboxMapping::PixelViewport& viewport);
    int CaptureCount() const { return captures; }
    // Whether any capture could not be written (each said why in its own line).
    bool WriteFailed() const { return failed; }

private:
    void Take(const LetterboxMapping::PixelViewport& viewport);
    bool CopyOnGpu();
    void PrepareCopy(int width, int height);
    void ReadRows(std::size_t budgetBytes);
    void ReadWhole();
    void StartEncoding();
    void Save();

    std::string pendingPath;
    LetterboxMapping::PixelViewport shot{};
    bool readingRows = false;
    int rowsRead = 0;
    // The copy, covering the drawable from its origin to the shot's far corner: a multisampled
    // back buffer resolves only onto the same rectangle.
    unsigned copyTexture = 0;
    unsigned copyFramebuffer = 0;
    int copyWidth = 0;
    int copyHeight = 0;
    bool gpuCopyWorks = true;
    std::string writingPath;
    std::vector<uint8_t> rows;
    Engine::PngEncoder encoder;
    int captures = 0;
    bool failed = false;
};

}  // namespace Gl
