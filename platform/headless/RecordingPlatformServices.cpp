/*
 * Keeps the game's link and share requests in lists, in call order, and answers a screen capture
 * by writing a generated picture to the given path. No rendered frame is read, so the picture
 * depends on its size alone.
 */
#include "platform/headless/RecordingPlatformServices.h"

#include <cstdint>

#include "engine/Image.h"

namespace Headless {

namespace {

constexpr uint8_t TopColor[3] = {32, 64, 160};
constexpr uint8_t BottomColor[3] = {240, 176, 64};

uint8_t Blend(uint8_t top, uint8_t bottom, int row, int rowCount) {
    // A single row would make the span 0 and divide by it; with 1 it gets the top colour.
    int span = rowCount > 1 ? rowCount - 1 : 1;
    // The sum is done in int, so it can pass 255 before the division. Red in the middle of five
    // rows is (32 * 2 + 240 * 2) / 4 = 136.
    return static_cast<uint8_t>((top * (span - row) + bottom * row) / span);
}

std::vector<uint8_t> GradientPixels(int width, int height) {
    std::vector<uint8_t> rgba;
    // A size without pixels gives an empty buffer, which CaptureToFile passes on as null.
    if (width <= 0 || height <= 0) {
        return rgba;
    }
    rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            for (int channel = 0; channel < 3; ++channel) {
                rgba.push_back(Blend(TopColor[channel], BottomColor[channel], row, height));
            }
            rgba.push_back(255);
        }
    }
    return rgba;
}

}  // namespace

void RecordingUrlOpener::OpenUrl(const std::string& url) { openedUrls.push_back(url); }

void RecordingShareSheet::Share(const std::string& subject, const std::string& text,
                                const std::vector<std::string>& filePaths) {
    shared.push_back({subject, text, filePaths});
}

VirtualScreenCapture::VirtualScreenCapture(int width, int height) : width(width), height(height) {}

void VirtualScreenCapture::CaptureToFile(const std::string& pngPath) {
    std::vector<uint8_t> rgba = GradientPixels(width, height);
    if (Engine::WritePngFile(pngPath, width, height, rgba.empty() ? nullptr : rgba.data())) {
        ++captureCount;
    }
}

int VirtualScreenCapture::CaptureCount() const { return captureCount; }

}  // namespace Headless
