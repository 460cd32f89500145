#pragma once

#include <array>
#include <cstddef>

#include "engine/Input.h"

namespace Engine {

// Collects the primary pointer's presses, moves and releases between two frames and hands
// them out one edge a frame: a press and its release that come within one frame (a quick
// flick) reach the game on two frames, each at its own point, so the swipe keeps its length.
class PointerFeed {
public:
    // Presses and releases waiting for their frame; a press is taken only with room for its release.
    static constexpr std::size_t MaxPendingEdges = 8;

    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    // A press is held or an edge still waits for its frame.
    bool Busy() const { return down || pendingCount > 0; }

    PointerState Frame();

private:
    struct Edge {
        bool press = false;
        Vec2 position;
    };
    void Push(bool press, Vec2 position);

    std::array<Edge, MaxPendingEdges> pending{};
    std::size_t pendingHead = 0;
    std::size_t pendingCount = 0;
    bool down = false;
    bool heldByGame = false;  // the game saw the last press and not yet its release
    Vec2 position;    // the latest point of the held pointer
};

}  // namespace Engine
