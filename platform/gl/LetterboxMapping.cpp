#include "platform/gl/LetterboxMapping.h"

#include <algorithm>
#include <cmath>

namespace Gl {

LetterboxMapping::LetterboxMapping(float outerW, float outerH, float virtualW, float virtualH, Strip strip)
    : outerWidth(std::max(outerW, 1.0f)),
      outerHeight(std::max(outerH, 1.0f)),
      virtualWidth(std::max(virtualW, 1.0f)),
      virtualHeight(std::max(virtualH, 1.0f)) {
    float stripHeight = std::max(strip.height, 0.0f);
    scale = std::min(outerWidth / virtualWidth, outerHeight / (virtualHeight + stripHeight));
    canvas.width = virtualWidth * scale;
    canvas.height = virtualHeight * scale;
    canvas.x = (outerWidth - canvas.width) * 0.5f;
    float top = (outerHeight - canvas.height - stripHeight * scale) * 0.5f;
    canvas.y = strip.edge == Strip::Edge::Top ? top + stripHeight * scale : top;
    if (stripHeight > 0.0f) {
        stripArea.x = canvas.x;
        stripArea.width = canvas.width;
        stripArea.height = stripHeight * scale;
        stripArea.y = strip.edge == Strip::Edge::Top ? top : canvas.y + canvas.height;
    }
}

LetterboxMapping::PixelViewport LetterboxMapping::ToViewport(const Area& area) const {
    // Round the edges, not the size, so the bars on both sides differ by one pixel at most and
    // the strip meets the canvas without a gap.
    int left = static_cast<int>(std::lround(area.x));
    int right = static_cast<int>(std::lround(area.x + area.width));
    int top = static_cast<int>(std::lround(area.y));
    int bottom = static_cast<int>(std::lround(area.y + area.height));
    int outerBottom = static_cast<int>(std::lround(outerHeight));
    return {left, outerBottom - bottom, std::max(right - left, 1), std::max(bottom - top, 1)};
}

LetterboxMapping::PixelViewport LetterboxMapping::Viewport() const { return ToViewport(canvas); }

LetterboxMapping::PixelViewport LetterboxMapping::StripViewport() const { return ToViewport(stripArea); }

bool LetterboxMapping::InStrip(float windowX, float windowY) const {
    return stripArea.height > 0.0f && windowX >= stripArea.x && windowX < stripArea.x + stripArea.width &&
           windowY >= stripArea.y && windowY < stripArea.y + stripArea.height;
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
