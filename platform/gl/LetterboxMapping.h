#pragma once

#include "engine/Math.h"

namespace Gl {

// Fits the 9:16 virtual screen into a window of any size, centred with bars on the long
// side, and maps points between window units (origin top-left, y down) and virtual screen
// pixels (origin bottom-left, y up). Works in whatever unit the outer size is given in:
// window points for the mouse, drawable pixels for the GL viewport.
class LetterboxMapping {
public:
    struct Area {
        float x = 0.0f;  // from the outer left edge
        float y = 0.0f;  // from the outer top edge
        float width = 0.0f;
        float height = 0.0f;
    };
    // A GL viewport: whole pixels, origin bottom-left.
    struct PixelViewport {
        int x = 0;
        int y = 0;
        int width = 1;
        int height = 1;
    };

    LetterboxMapping(float outerWidth, float outerHeight, float virtualWidth = 1080.0f, float virtualHeight = 1920.0f);

    const Area& Canvas() const { return canvas; }
    PixelViewport Viewport() const;
    // Outer units per virtual pixel.
    float Scale() const { return scale; }

    // Points in the bars are clamped to the nearest canvas edge, so a drag that leaves the
    // canvas still ends on it.
    Engine::Vec2 WindowToVirtual(float windowX, float windowY) const;
    Engine::Vec2 VirtualToWindow(Engine::Vec2 virtualPoint) const;

private:
    float outerWidth;
    float outerHeight;
    float virtualWidth;
    float virtualHeight;
    float scale;
    Area canvas;
};

}  // namespace Gl
