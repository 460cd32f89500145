#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/PlatformServices.h"
#include "engine/PngEncoder.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/LetterboxMapping.h"

namespace Gl {

// Saves the frame the game asked for: the request is kept until that frame has been drawn,
// then the letter-boxed game area is read into a pixel buffer on the GPU's side with a fence
// behind it, taken over from the first frame that finds the fence passed (at the frame's start,
// before it queues any drawing; a large shot in slices of rows, a slice a frame), and the PNG
// is encoded a slice a frame and written when complete. So the frame of a death neither waits for the GPU (tens of
// milliseconds in software GL, where each read waits for the frame to be drawn) nor pays for
// the encoding (on the web, with no threads, both are the frame thread's). The pixels taken
// over are held, top row first, for the game to show without decoding the file. The buffer
// is made for each shot and deleted once its pixels are in.
class GlScreenCapture final : public Engine::ScreenCapture {
public:
    // Bytes of the image encoded a frame: a 540x960 shot takes 16 frames, about 1 ms each here.
    static constexpr std::size_t EncodeBytesPerFrame = 128 * 1024;
    // Bytes read back a frame. In a browser each read is a round trip to its GPU process that
    // waits for the frame it is drawing, as long for a slice as for the whole shot (measured in
    // Chromium with software GL: 1 to 30 ms either way), so a shot of up to 540x960 comes in
    // one read, and only larger ones spread their copying over frames.
    static constexpr std::size_t ReadBytesPerFrame = 2 * 1024 * 1024;

    void CaptureToFile(const std::string& pngPath) override;
    void FinishWrites() override;
    std::shared_ptr<const Engine::Texture> HeldPixels(const std::string& pngPath) override;
    bool Pending() const { return !pendingPath.empty(); }
    bool Writing() const { return reading || encoder.Busy(); }
    // Call before the frame draws anything: takes the next slice of a read the GPU has finished.
    void StartFrame();
    // How long this frame waited for the GPU to hand pixels over.
    double ReadWaitMs() const { return readWaitMs; }
    // Call after the frame is drawn and before the buffers are swapped: takes a capture asked
    // for, or encodes the next slice of one taken before.
    void FinishFrame(const LetterboxMapping::PixelViewport& viewport);
    int CaptureCount() const { return captures; }
    // Whether any capture could not be written (each said why in its own line).
    bool WriteFailed() const { return failed; }

private:
    void Take(const LetterboxMapping::PixelViewport& viewport);
    bool ReadIsDone() const;
    void TakeOverPixels();
    std::size_t RowsPerFrame() const;
    void ReadRows(std::size_t count);
    void HoldRoom();
    void StartEncoding();
    void Save();

    std::string pendingPath;
    LetterboxMapping::PixelViewport shot{};
    bool reading = false;
    unsigned packBuffer = 0;
    GLsync readDone = nullptr;
    std::string writingPath;
    std::vector<uint8_t> rows;
    std::size_t rowsRead = 0;
    double readWaitMs = 0.0;
    bool tookOverThisFrame = false;
    std::shared_ptr<Engine::Texture> held;
    std::string heldPath;
    Engine::PngEncoder encoder;
    int captures = 0;
    bool failed = false;
};

}  // namespace Gl
