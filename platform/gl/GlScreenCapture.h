#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/PlatformServices.h"
#include "platform/gl/LetterboxMapping.h"

namespace Gl {

// Saves the frame the game asked for: the request is kept until that frame has been drawn,
// then the letter-boxed game area is read back, turned to top-down rows and written as PNG.
class GlScreenCapture final : public Engine::ScreenCapture {
public:
    void CaptureToFile(const std::string& pngPath) override;
    bool Pending() const { return !pendingPath.empty(); }
    // Call after the frame is drawn and before the buffers are swapped. False when a pending
    // capture could not be written.
    bool FinishFrame(const LetterboxMapping::PixelViewport& viewport);
    int CaptureCount() const { return captures; }

private:
    std::string pendingPath;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> flipped;
    int captures = 0;
};

}  // namespace Gl
