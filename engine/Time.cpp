/*
 * Advances the frame clock held by the current Runtime; the static Time functions read and set
 * that same state.
 */
#include "engine/Time.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace Engine {

void TimeState::Advance(float realSeconds) {
    // A negative frame time counts as zero, so real time cannot run backwards.
    float real = std::max(0.0f, realSeconds);
    realDeltaTime = real;
    realTime += real;
    // Capped before scaling: a 0.5 s stall at scale 2 gives 1/30 * 2, about 0.067 s of game time.
    deltaTime = std::min(real, Time::MaxFrameTime) * timeScale;
    gameTime += deltaTime;
    ++frameCount;
}

float Time::GameTime() { return static_cast<float>(Runtime::Current().TimeData().gameTime); }
float Time::DeltaTime() { return Runtime::Current().TimeData().deltaTime; }
double Time::RealTime() { return Runtime::Current().TimeData().realTime; }
float Time::RealDeltaTime() { return Runtime::Current().TimeData().realDeltaTime; }
float Time::TimeScale() { return Runtime::Current().TimeData().timeScale; }
void Time::SetTimeScale(float scale) { Runtime::Current().TimeData().timeScale = std::max(0.0f, scale); }
int Time::TargetFrameRate() { return Runtime::Current().TimeData().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { Runtime::Current().TimeData().targetFrameRate = framesPerSecond; }
uint64_t Time::FrameCount() { return Runtime::Current().TimeData().frameCount; }

}  // namespace Engine
