#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopOptions.h"
#include "app/InputScript.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "flow/GameState.h"
#include "platform/sdl/DesktopApp.h"

class ButtonKeys;

// What the desktop binary does around the loop for tests and tools: feeds the input script
// frame by frame, saves the last frame, follows the ball, and at the end writes the JSON
// report that the Xvfb play test checks.
class ScriptedDesktopRun final : public Desktop::FrameObserver {
public:
    // The script, read before anything else is set up; empty, with one line through the log,
    // when it cannot be read, or an output file's folder does not exist, or an output file is
    // there already and is not a regular file (a FIFO would hang the report for ever).
    static std::optional<InputScript> ReadInputs(const DesktopOptions& options);

    ScriptedDesktopRun(Desktop::DesktopApp& app, const ButtonKeys& keys, const DesktopOptions& options,
                       uint64_t seed, InputScript script);

    // The loop and the report; the process exit code.
    int Run();

    void BeforeFrame(uint64_t frame) override;
    void AfterStep(uint64_t frame) override;

private:
    void TrackBall();
    bool WriteReport() const;

    Desktop::DesktopApp& app;
    const ButtonKeys& keys;
    DesktopOptions options;
    uint64_t seed;
    InputScript script;
    bool ballSeen = false;
    Engine::Vec3 ballStart;
    Engine::Vec3 ball;
    // How far the ball went sideways and up during the run.
    Engine::Vec3 ballLow;
    Engine::Vec3 ballHigh;
    // Every announced game state with the frame that announced it, for the click-through test.
    struct StateChange {
        uint64_t frame;
        GameState state;
    };
    std::vector<StateChange> stateChanges;
    Engine::Subscription recordingStates;
    uint64_t currentFrame = 0;
};
