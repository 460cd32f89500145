/*
 * Works out one scale and one centred canvas rectangle up front; the viewport and both point
 * conversions derive from these, so drawing and input agree for one outer size.
 */
#include "platform/gl/LetterboxMapping.h"

#include <algorithm>
#include <cmath>

namespace Gl {

// Sizes are raised to at least 1, so a 0 by 0 window still gives a positive scale to divide by.
// The smaller ratio wins: 1920 by 1080 outside gives scale 0.5625, a canvas 607.5 wide and x =
// 656.25.
LetterboxMapping::LetterboxMapping(float outerW, float outerH, float virtualW, float virtualH)
    : outerWidth(std::max(outerW, 1.0f)),
      outerHeight(std::max(outerH, 1.0f)),
      virtualWidth(std::max(virtualW, 1.0f)),
      virtualHeight(std::max(virtualH, 1.0f)),
      scale(std::min(outerWidth / virtualWidth, outerHeight / virtualHeight)) {
    canvas.width = virtualWidth * scale;
    canvas.height = virtualHeight * scale;
    canvas.x = (outerWidth - canvas.width) * 0.5f;
    canvas.y = (outerHeight - canvas.height) * 0.5f;
}

LetterboxMapping::PixelViewport LetterboxMapping::Viewport() const {
    // Round the edges, not the size, so the bars on both sides differ by one pixel at most.
    int left = static_cast<int>(std::lround(canvas.x));
    int right = static_cast<int>(std::lround(canvas.x + canvas.width));
    int top = static_cast<int>(std::lround(canvas.y));
    int bottom = static_cast<int>(std::lround(canvas.y + canvas.height));
    int outerBottom = static_cast<int>(std::lround(outerHeight));
    // GL measures y from the bottom, so the canvas's lower edge is subtracted from the outer
    // height. A canvas that rounds to nothing still gets one pixel.
    return {left, outerBottom - bottom, std::max(right - left, 1), std::max(bottom - top, 1)};
}

Engine::Vec2 LetterboxMapping::WindowToVirtual(float windowX, float windowY) const {
    float x = (windowX - canvas.x) / scale;
    float yFromTop = (windowY - canvas.y) / scale;
    x = std::clamp(x, 0.0f, virtualWidth);
    float y = std::clamp(virtualHeight - yFromTop, 0.0f, virtualHeight);
    return {x, y};
}

Engine::Vec2 LetterboxMapping::VirtualToWindow(Engine::Vec2 virtualPoint) const {
    return {canvas.x + virtualPoint.x * scale, canvas.y + (virtualHeight - virtualPoint.y) * scale};
}

}  // namespace Gl
