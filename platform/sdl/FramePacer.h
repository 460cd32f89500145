#pragma once

#include <cstdint>

namespace Desktop {

// When each frame is due, on a high-resolution counter. The deadlines are the start of the
// run plus whole periods computed in counter ticks, never the previous frame plus a rounded
// wait, so no rounding adds up and the average period is the target's. A frame that runs late
// is made up by the next ones (a busy machine's hiccup costs no time on average); one that
// falls further behind than MaxCatchUpFrames periods (a stall, a dragged window) starts the
// count again instead of rushing a burst of frames out to catch up.
class FramePacer {
public:
    // The part of a wait that is slept; the rest is spun, since a sleep may end a millisecond
    // or so late.
    static constexpr double SpinSeconds = 0.002;
    static constexpr uint64_t MaxCatchUpFrames = 4;

    struct Wait {
        uint64_t deadline = 0;       // counter value to wait for
        uint32_t sleepMilliseconds = 0;  // whole milliseconds to sleep first
    };

    // The rate to pace to for a game that asks for `targetRate` frames a second. Without vsync
    // that rate. With vsync on a display no faster than that, the swap already waits for the
    // display; pacing a little above the display's rate leaves that to the swap (two clocks at
    // nearly one rate would drift and drop a frame now and then) and only catches a swap that
    // stops waiting, as some drivers do for a hidden window. `displayRate` 0: not known.
    static int PacedRate(int targetRate, bool vsync, int displayRate);

    // Counter ticks per second, and frames per second (at least 1).
    void SetRate(uint64_t ticksPerSecond, int framesPerSecond);
    // The wait after a frame that finished at counter value `now`.
    Wait After(uint64_t now);
    int FramesPerSecond() const { return framesPerSecond; }

private:
    uint64_t DeadlineOf(uint64_t frame) const;

    uint64_t ticksPerSecond = 1;
    int framesPerSecond = 0;
    bool started = false;
    uint64_t start = 0;
    uint64_t frame = 0;  // frames since start
};

}  // namespace Desktop
