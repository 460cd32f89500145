#pragma once

#include "engine/BuiltState.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// A rectangle on the screen-space canvas, in pixels of the reference resolution (1080x1920,
// origin bottom-left). It is anchored to a point of its parent's rectangle (or of the canvas
// when no parent has one), offset from there (plus the object's local x and y), and placed by
// its pivot.
class UIRect final : public Component {
public:
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    Vec2 anchor{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vec2 pivot{0.5f, 0.5f};   // 0..1 of this rectangle
    Vec2 offset;              // from the anchor point, pixels
    Vec2 size{100.0f, 100.0f};

    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool Contains(Vec2 point) const;
    };
    Rect CanvasRect() const;
    static Rect Canvas() { return {0.0f, 0.0f, ReferenceWidth, ReferenceHeight}; }

protected:
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;
};

}  // namespace Engine
