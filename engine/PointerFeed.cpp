/*
 * Queues press and release edges in a ring; a frame takes the oldest, or with none waiting reports
 * the latest position and the held state last handed out.
 */
#include "engine/PointerFeed.h"

namespace Engine {

void PointerFeed::Push(bool press, Vec2 at) {
    pending[(pendingHead + pendingCount) % MaxPendingEdges] = Edge{press, at};
    ++pendingCount;
}

void PointerFeed::Press(Vec2 at) {
    // With six edges waiting a press still fits, its release taking the eighth slot; a refused
    // press leaves `down` false, so its release is dropped too.
    if (down || pendingCount + 2 > MaxPendingEdges) {
        return;
    }
    down = true;
    position = at;
    Push(true, at);
}

void PointerFeed::Move(Vec2 at) {
    if (down) {
        position = at;
    }
}

void PointerFeed::Release(Vec2 at) {
    if (!down) {
        return;
    }
    down = false;
    position = at;
    Push(false, at);
}

PointerState PointerFeed::Frame() {
    PointerState state;
    if (pendingCount > 0) {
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

}  // namespace Engine
