#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "platform/sdl/DesktopOptions.h"
#include "platform/sdl/InputScript.h"

namespace Engine {
class Runtime;
}

namespace Desktop {

class DesktopInput;
class GameControls;
class GlRenderer;
class GlScreenCapture;
class SdlAudioOutput;
class SdlWindow;

// The game in a desktop window: puts the window, renderer, input, sound, capture, links and
// sharing behind the runtime, then runs the loop: events, pointer, game frame, draw, swap.
class DesktopApp {
public:
    DesktopApp(Engine::Runtime& runtime, GameControls& controls, const DesktopOptions& options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    bool Valid() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // The whole run; the process exit code.
    int Run();

    // The steps of one frame, apart so a benchmark can time them.
    bool PumpEvents();  // false once the window was closed
    void StepGame(float deltaSeconds);
    void Render();
    void FinishGpu();
    void Present();
    int LastDrawCalls() const;

private:
    void InjectScript(uint64_t frame);
    void PushKey(const std::string& keyName);
    void PushPointer(int kind, Engine::Vec2 virtualPoint);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void PaceFrame(uint64_t frameStart) const;
    float NextDeltaTime();
    bool WriteReport(const std::string& path) const;
    Engine::Vec3 BallPosition() const;
    void TrackBall();

    Engine::Runtime& runtime;
    GameControls& controls;
    DesktopOptions options;
    std::string error;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<DesktopInput> input;
    GlScreenCapture* capture = nullptr;
    SdlAudioOutput* audio = nullptr;
    InputScript script;
    uint64_t framesRun = 0;
    uint64_t lastCounter = 0;
    bool quitRequested = false;
    Engine::Vec3 ballStart;
    // How far the ball went sideways and up during the run, for reports.
    Engine::Vec3 ballLow;
    Engine::Vec3 ballHigh;
};

}  // namespace Desktop
