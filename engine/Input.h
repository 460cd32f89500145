#pragma once

#include "engine/Math.h"

namespace Engine {

// The primary pointer as the backend saw it for this frame. Positions are pixels of the
// virtual screen with the origin at the bottom-left corner and y growing upwards.
struct PointerState {
    bool wentDown = false;
    bool held = false;
    bool wentUp = false;
    Vec2 position;
};

class Input {
public:
    static bool PointerWentDown();
    static bool PointerHeld();
    static bool PointerWentUp();
    static Vec3 PointerPosition();  // z is 0
};

}  // namespace Engine
