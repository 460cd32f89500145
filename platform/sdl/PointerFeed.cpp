#include "platform/sdl/PointerFeed.h"

namespace Desktop {

void PointerFeed::Press(Engine::Vec2 at) {
    if (down) {
        return;
    }
    down = true;
    pressedThisFrame = true;
    position = at;
}

void PointerFeed::Move(Engine::Vec2 at) {
    if (down) {
        position = at;
    }
}

void PointerFeed::Release(Engine::Vec2 at) {
    if (!down) {
        return;
    }
    down = false;
    releasePosition = at;
    if (pressedThisFrame) {
        releaseDeferred = true;
    } else {
        releasedThisFrame = true;
    }
}

Engine::PointerState PointerFeed::Frame() {
    Engine::PointerState state;
    if (pressedThisFrame) {
        state.wentDown = true;
        state.held = true;
        state.position = position;
        pressedThisFrame = false;
        if (releaseDeferred) {
            // Next frame this becomes the release.
            releaseDeferred = false;
            releasedThisFrame = true;
        }
        return state;
    }
    if (releasedThisFrame) {
        releasedThisFrame = false;
        state.wentUp = true;
        state.position = releasePosition;
        position = releasePosition;
        return state;
    }
    state.held = down;
    state.position = position;
    return state;
}

}  // namespace Desktop
