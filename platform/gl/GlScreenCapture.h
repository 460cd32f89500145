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
// then the letter-boxed game area is read back at once, and the PNG is encoded a slice a
// frame and written when complete, so the frame of a death is not
// the one that pays for the encoding (on the web, with no threads, it is the frame thread's).
class GlScreenCapture final : public Engine::ScreenCapture {
public:
    // Bytes of the image encoded a frame: a 540x960 shot takes 8 frames, about 2 ms each here.
    static constexpr std::size_t EncodeBytesPerFrame = 256 * 1024;

    void CaptureToFile(const std::string& pngPath) override;
    void FinishWrites() override;
    bool Pending() const { return !pendingPath.empty(); }
    bool Writing() const { return encoder.Busy(); }
    // Call after the frame is drawn and before the buffers are swapped: takes a capture asked
    // for, or encodes the next slice of one taken before.
    void FinishFrame(const LetterboxMapping::PixelViewport& viewport);
    int CaptureCount() const { return captures; }
    // Whether any capture could not be written (each said why in its own line).
    bool WriteFailed() const { return failed; }

private:
    void ReadBack(const LetterboxMapping::PixelViewport& viewport);
    void Save();

    std::string pendingPath;
    std::string writingPath;
    std::vector<uint8_t> rows;
    Engine::PngEncoder encoder;
    int captures = 0;
    bool failed = false;
};

}  // namespace Gl
