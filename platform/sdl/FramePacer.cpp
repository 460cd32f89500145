/*
 * Works out the rate to pace to and when each frame is due. SetRate must come before After, which
 * divides by a frame rate that starts at 0.
 */
#include "platform/sdl/FramePacer.h"

#include <algorithm>

namespace Desktop {

int FramePacer::PacedRate(int targetRate, bool vsync, int displayRate) {
    // Margin over the display's rate, in percent.
    constexpr int VsyncHeadroom = 5;
    // The margin is rounded up, so even a slow display gets at least one frame more: 60 gives 63.
    int guard = displayRate + (displayRate * VsyncHeadroom + 99) / 100;
    if (vsync && displayRate > 0 && displayRate <= targetRate + targetRate * VsyncHeadroom / 100) {
        return guard;
    }
    return targetRate;
}

void FramePacer::SetRate(uint64_t ticks, int frames) {
    ticks = std::max<uint64_t>(ticks, 1);
    frames = std::max(frames, 1);
    if (ticks != ticksPerSecond || frames != framesPerSecond) {
        ticksPerSecond = ticks;
        framesPerSecond = frames;
        // Only a changed rate restarts the schedule, so calling this each frame is harmless to it.
        started = false;
    }
}

uint64_t FramePacer::DeadlineOf(uint64_t index) const {
    // Whole seconds apart so the product cannot overflow in a long run.
    uint64_t fps = static_cast<uint64_t>(framesPerSecond);
    // With 1,000,000,000 ticks a second at 60 frames, frame 90 is one second plus 30 *
    // 1,000,000,000 / 60, or 1.5 seconds after start.
    return start + (index / fps) * ticksPerSecond + (index % fps) * ticksPerSecond / fps;
}

FramePacer::Wait FramePacer::After(uint64_t now) {
    if (!started) {
        started = true;
        start = now;
        frame = 0;
    }
    ++frame;
    uint64_t deadline = DeadlineOf(frame);
    uint64_t period = ticksPerSecond / static_cast<uint64_t>(framesPerSecond);
    // The first test keeps the unsigned subtraction from wrapping.
    if (now > deadline && now - deadline > MaxCatchUpFrames * period) {
        start = now;
        frame = 0;
        return {now, 0};
    }
    Wait wait{deadline, 0};
    if (deadline > now) {
        double seconds = static_cast<double>(deadline - now) / static_cast<double>(ticksPerSecond) - SpinSeconds;
        if (seconds > 0.0) {
            // Rounds down: 10.5 ms to go, less the 2 ms spin, sleeps 8 ms.
            wait.sleepMilliseconds = static_cast<uint32_t>(seconds * 1000.0);
        }
    }
    return wait;
}

}  // namespace Desktop
