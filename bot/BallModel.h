#pragma once

#include "engine/Math.h"

class PlayerController;

namespace Bot {

// The ball as the bot predicts it: the same numbers the ball itself steps with, frame by frame.
struct BallModel {
    Engine::Vec3 position;
    float verticalSpeed = 0.0f;
    float forwardSpeed = 0.0f;
    float turnTime = 0.0f;
    float fallingSpeed = -50.0f;
    float maxJumpVelocity = 35.0f;
    // The probes reach half the height of the model's world bounds, and the model rolls: its
    // bounds grow and shrink with the roll angle (about x, 20 degrees per unit travelled).
    float rollDegrees = 0.0f;
    float modelHalfHeight = 0.5f;
    float modelHalfLength = 0.5f;
    // A side step under way: it moves x from stepFromX to stepToX over turnTime.
    bool stepping = false;
    float stepFromX = 0.0f;
    float stepToX = 0.0f;
    float stepElapsed = 0.0f;

    static BallModel Of(const PlayerController& ball);
    bool Grounded() const { return position.y == 0.0f; }
    float ProbeLength() const;
    float LongestProbe() const { return modelHalfHeight + modelHalfLength + 0.1f; }
};

}  // namespace Bot
