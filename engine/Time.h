#pragma once

#include <cstdint>

namespace Engine {

// Frame clock. Game time advances by the frame time, which is the real frame time capped at
// MaxFrameTime and multiplied by TimeScale (0 makes game time stand still). Real time is never
// scaled or capped.
class Time {
public:
    // A long stall becomes at most this much game time, so the ball moves at most a fraction of
    // its probe length per frame and cannot pass through an obstacle.
    static constexpr float MaxFrameTime = 1.0f / 30.0f;

    static float GameTime();
    static float DeltaTime();
    static double RealTime();
    static float RealDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static uint64_t FrameCount();
};

struct TimeState {
    double gameTime = 0.0;
    float deltaTime = 0.0f;
    double realTime = 0.0;
    float realDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int targetFrameRate = -1;
    uint64_t frameCount = 0;

    void Advance(float realSeconds);
};

}  // namespace Engine
