#pragma once

#include <array>

#include "engine/Engine.h"

// The ball's trail: a streak along the path the ball's lowest point took over the last few
// frames, narrowing and fading with age. While the ball rolls the path lies on the ground;
// in a jump it rises with the ball, so it reads as motion, never as something under the ball.
// Its children are the segments, newest first.
class TrailStreak final : public Engine::Component {
public:
    // From the ball's centre down to its lowest point, a hair above the ground.
    float drop = 0.49f;
    // Frames of path each segment covers.
    static constexpr int FramesPerSegment = 2;
    static constexpr int MaxSegments = 8;

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    void Record(Engine::Vec3 point);
    void Lay();

    static constexpr int HistorySize = MaxSegments * FramesPerSegment + 1;
    // A ring of the latest points, newest at `newest`; fixed size, so a frame allocates nothing.
    std::array<Engine::Vec3, HistorySize> history{};
    int newest = 0;
};
