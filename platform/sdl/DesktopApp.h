#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "platform/sdl/FramePacer.h"

namespace Engine {
class Runtime;
}

namespace Gl {
class AdOverlay;
class GlRenderer;
class GlScreenCapture;
}  // namespace Gl

namespace Desktop {

class DesktopInput;
class GameControls;
class SdlAudioOutput;
class SdlWindow;

// How the loop runs: the window's size, how many frames (0: until the window is closed) and
// a fixed frame time (0: real frame times, paced to the target frame rate).
struct LoopSettings {
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;
    int windowWidth = DefaultWidth;
    int windowHeight = DefaultHeight;
    uint64_t frames = 0;
    float fixedDeltaTime = 0.0f;
};

// Called by the loop around every frame, so a scripted run can feed input and watch the game
// without the loop knowing about either.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // Before the frame's events are read; frames count from 1.
    virtual void BeforeFrame(uint64_t frame) = 0;
    // After the game stepped, before the frame is drawn.
    virtual void AfterStep(uint64_t frame) = 0;
};

// The game in a desktop window: puts the window, renderer, input, sound, capture, links and
// sharing behind the runtime, then runs the loop: events, pointer, game frame, draw, swap, pace.
class DesktopApp {
public:
    enum class PointerPhase { Down, Held, Up };

    // Empty when a window can be opened, else why not: asked before the runtime (and its data
    // folder and store) is made.
    static std::string DisplayProblem();

    DesktopApp(Engine::Runtime& runtime, GameControls& controls, const LoopSettings& settings);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    bool Valid() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // The whole loop. False when a screenshot asked for could not be written.
    bool Run(FrameObserver* observer = nullptr);

    // The steps of one frame, apart so a benchmark can time them.
    bool PumpEvents();  // false once the window was closed
    void StepGame(float deltaSeconds);
    void Render();
    void FinishGpu();
    void Present();
    // Waits until the next frame is due (real frame times only).
    void PaceFrame();
    int LastDrawCalls() const;
    // On by default; off draws the reference the economical frame must look like.
    void SetRenderEconomy(bool on);

    // Input as the window would get it, read with the next frame's events. PushKey is false
    // for a name KeyBindings::KeyNamed does not know.
    bool PushKey(const std::string& keyName);
    void PushPointer(PointerPhase phase, Engine::Vec2 virtualPoint);
    // Saves the frame being made now, once drawn: the whole window, ads included (the game's
    // own screenshots hold its canvas alone).
    void CaptureToFile(const std::string& pngPath);

    // An interstitial or a rewarded video covers the screen.
    bool AdCardUp() const;
    uint64_t FramesRun() const { return framesRun; }
    int ScreenshotsWritten() const;
    bool HasVsync() const;
    bool HasAudioDevice() const;

private:
    void HandleWindowEvent(const SDL_WindowEvent& event);
    float NextDeltaTime();

    Engine::Runtime& runtime;
    GameControls& controls;
    LoopSettings settings;
    std::string error;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Gl::GlRenderer> renderer;
    std::unique_ptr<DesktopInput> input;
    std::unique_ptr<Gl::AdOverlay> adOverlay;
    Gl::GlScreenCapture* capture = nullptr;
    std::unique_ptr<Gl::GlScreenCapture> windowCapture;
    SdlAudioOutput* audio = nullptr;
    FramePacer pacer;
    uint64_t framesRun = 0;
    uint64_t lastCounter = 0;
    bool quitRequested = false;
};

}  // namespace Desktop
