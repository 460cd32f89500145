#pragma once

#include "engine/Input.h"

namespace Desktop {

// Collects the primary pointer's presses, moves and releases between two frames and hands
// them out one frame at a time. A release that comes in the same frame as its press is kept
// for the next frame, so the game always sees the press and the release on different frames.
class PointerFeed {
public:
    void Press(Engine::Vec2 position);
    void Move(Engine::Vec2 position);
    void Release(Engine::Vec2 position);
    bool Held() const { return down; }

    Engine::PointerState Frame();

private:
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool releaseDeferred = false;
    Engine::Vec2 position;
    Engine::Vec2 releasePosition;
};

}  // namespace Desktop
