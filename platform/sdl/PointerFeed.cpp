/*
 * Queues presses and releases in a ring and gives the game at most one of them a frame.
 */
#include "platform/sdl/PointerFeed.h"

namespace Desktop {

void PointerFeed::Push(bool press, Engine::Vec2 at) {
    pending[(pendingHead + pendingCount) % MaxPendingEdges] = Edge{press, at};
    ++pendingCount;
}

void PointerFeed::Press(Engine::Vec2 at) {
    // Room for two edges is asked for, so the release of an accepted press always fits. A press
    // refused here leaves down false, and its release is then ignored too.
    if (down || pendingCount + 2 > MaxPendingEdges) {
        return;
    }
    down = true;
    position = at;
    Push(true, at);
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
    position = at;
    Push(false, at);
}

Engine::PointerState PointerFeed::Frame() {
    Engine::PointerState state;
    if (pendingCount > 0) {
        // A click between two frames gives wentDown with held on the first and wentUp on the
        // second, each at its own position.
        Edge edge = pending[pendingHead];
        pendingHead = (pendingHead + 1) % MaxPendingEdges;
        --pendingCount;
        heldByGame = edge.press;
        state.wentDown = edge.press;
        state.wentUp = !edge.press;
        state.held = edge.press;
        state.position = edge.position;
        return state;
    }
    state.held = heldByGame;
    state.position = position;
    return state;
}

}  // namespace Desktop
