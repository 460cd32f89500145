/*
 * Joins the game's runtime to the window, GL renderer, sound and input, and drives them frame by
 * frame. The constructor stops at the first part that fails and leaves a message in error; the
 * frame methods use what it makes without null checks, so Valid must be true before they are
 * called. In a frame, queued events reach the input, the pointer passes through the ad overlay to
 * the runtime, and the drawn picture goes to two captures. The game's own capture and the audio
 * output belong to the runtime's platform, and the app keeps bare pointers to them.
 */
#include "platform/sdl/DesktopApp.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "platform/gl/AdOverlay.h"
#include "engine/Time.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/sdl/GameControls.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlScreenCapture.h"
#include "platform/sdl/KeyBindings.h"
#include "platform/sdl/SdlShareSheet.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlWindow.h"

namespace Desktop {

namespace {
// Stands in for a target rate of zero or less, and gives the first frame its delta time.
constexpr int DefaultFrameRate = 60;

// Stick motion counts as well, but a controller being added or removed does not, so one plugged in
// under an ad card still reaches the input.
bool IsKeyOrController(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_CONTROLLERBUTTONDOWN ||
           event.type == SDL_CONTROLLERBUTTONUP || event.type == SDL_CONTROLLERAXISMOTION;
}
}  // namespace

std::string DesktopApp::DisplayProblem() { return SdlWindow::DisplayProblem(); }

DesktopApp::DesktopApp(Engine::Runtime& gameRuntime, GameControls& gameControls, const LoopSettings& loopSettings)
    : runtime(gameRuntime), controls(gameControls), settings(loopSettings) {
    // The window comes first because it brings the GL context that the renderer's shaders are
    // built in.
    window = std::make_unique<SdlWindow>(settings.windowWidth, settings.windowHeight, "Rollway");
    if (!window->Valid()) {
        error = window->Error();
        return;
    }
    renderer = std::make_unique<Gl::GlRenderer>();
    if (!renderer->Valid()) {
        error = "the shaders do not build on this GL driver";
        return;
    }
    input = std::make_unique<DesktopInput>(controls);
    SdlWindow::Size size = window->WindowSize();
    input->SetWindowSize(size.width, size.height);

    auto screenCapture = std::make_unique<Gl::GlScreenCapture>();
    // The bare pointer is taken before the move, which leaves the local unique_ptr empty.
    capture = screenCapture.get();
    runtime.Platform().screenCapture.Replace(std::move(screenCapture));
    windowCapture = std::make_unique<Gl::GlScreenCapture>();
    auto audioOutput = std::make_unique<SdlAudioOutput>();
    audio = audioOutput.get();
    runtime.Platform().audioOutput.Replace(std::move(audioOutput));
    runtime.Platform().urlOpener.Replace(std::make_unique<SdlUrlOpener>());
    runtime.Platform().shareSheet.Replace(std::make_unique<SdlShareSheet>());
    // The app owns the overlay and the renderer only borrows it, so the overlay must last as long
    // as the renderer draws.
    adOverlay = Gl::AdOverlay::InstallStandIns(runtime.Platform());
    renderer->SetOverlay(adOverlay.get());
}

DesktopApp::~DesktopApp() {
    // The GL objects go before the window's context. The services stay with the runtime,
    // which outlives the app: none of them needs the window.
    renderer.reset();
    input.reset();
}

// The queue is drained even after a quit event, and quitRequested is not cleared, so later calls
// return false too.
bool DesktopApp::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window);
        } else if (adOverlay->CardUp() && IsKeyOrController(event)) {
            // The game under an ad does not react; the ad is closed with the pointer.
        } else {
            input->HandleEvent(event);
        }
    }
    return !quitRequested;
}

void DesktopApp::HandleWindowEvent(const SDL_WindowEvent& event) {
    // Mouse positions come in window units, so the input mapping has to follow the size. Drawing
    // needs nothing here, since Render asks for the drawable size each frame.
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SdlWindow::Size size = window->WindowSize();
        input->SetWindowSize(size.width, size.height);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        controls.OnFocusLost();
        runtime.OnFocusLost();
    }
}

void DesktopApp::StepGame(float deltaSeconds) {
    adOverlay->Tick(Engine::Time::RealTime());
    runtime.SetPointer(adOverlay->FilterPointer(input->FramePointer(), runtime));
    runtime.RunFrame(deltaSeconds);
    // A banner that came up or went in this frame moves the canvas from this frame's drawing
    // and the next frame's input on.
    input->SetBannerStrip(adOverlay->BannerStrip());
    ++framesRun;
}

void DesktopApp::Render() {
    capture->StartFrame();
    windowCapture->StartFrame();
    SdlWindow::Size drawable = window->DrawableSize();
    renderer->Render(runtime, drawable.width, drawable.height, adOverlay->BannerStrip());
    // The game's own shot is its canvas before any ad is drawn.
    capture->FinishFrame(renderer->LastViewport());
    renderer->RenderOverlay(Engine::Time::RealTime());
    // This has to come before Present, as the back buffer's content is undefined after a swap.
    windowCapture->FinishFrame({0, 0, drawable.width, drawable.height});
}

// Blocks until the GPU has carried out the commands given so far, so a timed step includes the
// drawing itself. Run does not call it.
void DesktopApp::FinishGpu() { glFinish(); }

void DesktopApp::Present() { window->Swap(); }

int DesktopApp::LastDrawCalls() const { return renderer->LastStats().drawCalls; }

bool DesktopApp::AdCardUp() const { return adOverlay->CardUp(); }

int DesktopApp::ScreenshotsWritten() const { return capture->CaptureCount() + windowCapture->CaptureCount(); }

void DesktopApp::SetRenderEconomy(bool on) { renderer->SetEconomy(on); }

bool DesktopApp::HasVsync() const { return window->HasVsync(); }

bool DesktopApp::HasAudioDevice() const { return audio->HasDevice(); }

void DesktopApp::CaptureToFile(const std::string& pngPath) { windowCapture->CaptureToFile(pngPath); }

float DesktopApp::NextDeltaTime() {
    uint64_t now = SDL_GetPerformanceCounter();
    // A lastCounter of 0 means no frame has been timed yet, and 1/60 s is used. After that the
    // tick difference is divided in double: 20,000,000 ticks at 1,000,000,000 a second give 0.02
    // s.
    float real = lastCounter == 0 ? 1.0f / DefaultFrameRate
                                  : static_cast<float>(static_cast<double>(now - lastCounter) /
                                                       static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    return settings.fixedDeltaTime > 0.0f ? settings.fixedDeltaTime : real;
}

void DesktopApp::PaceFrame() {
    // The rates are read again each frame, and SetRate restarts its schedule only when the result
    // differs. A target of 60 with vsync on a 60 Hz display is paced to 63.
    int target = Engine::Time::TargetFrameRate() > 0 ? Engine::Time::TargetFrameRate() : DefaultFrameRate;
    pacer.SetRate(SDL_GetPerformanceFrequency(),
                  FramePacer::PacedRate(target, window->HasVsync(), window->DisplayRefreshRate()));
    FramePacer::Wait wait = pacer.After(SDL_GetPerformanceCounter());
    if (wait.sleepMilliseconds > 0) {
        SDL_Delay(wait.sleepMilliseconds);
    }
    // The sleep is cut short of the deadline and this loop spins through the rest. A deadline
    // already past ends it at once.
    while (SDL_GetPerformanceCounter() < wait.deadline) {
    }
}

bool DesktopApp::Run(FrameObserver* observer) {
    uint64_t frame = 0;
    while (settings.frames == 0 || frame < settings.frames) {
        ++frame;
        // The observer goes before the events are read, so input it pushes counts in this same
        // frame. When the window is closed, the frame ends without a step, AfterStep or drawing,
        // but the shutdown below the loop still runs.
        if (observer != nullptr) {
            observer->BeforeFrame(frame);
        }
        if (!PumpEvents()) {
            break;
        }
        StepGame(NextDeltaTime());
        if (observer != nullptr) {
            observer->AfterStep(frame);
        }
        Render();
        Present();
        // With a fixed frame time nothing is paced, and the run goes as fast as the swap lets it.
        if (settings.fixedDeltaTime <= 0.0f) {
            PaceFrame();
        }
    }
    runtime.OnQuit();
    // Writes have to end before WriteFailed is asked, or a late failure would be missed.
    capture->FinishWrites();
    windowCapture->FinishWrites();
    // The PNG writer has said why in its own line.
    return !capture->WriteFailed() && !windowCapture->WriteFailed();
}

bool DesktopApp::PushKey(const std::string& keyName) {
    SDL_Keycode key = KeyBindings::KeyNamed(keyName.c_str());
    if (key == SDLK_UNKNOWN) {
        return false;
    }
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        // Zeroing leaves repeat at 0, so HandleKey takes the key-down as a fresh press.
        SDL_Event event{};
        event.key.type = type;
        event.key.timestamp = SDL_GetTicks();
        event.key.windowID = window->Id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
    return true;
}

namespace {
// A scripted point may lie anywhere (3e38 is a finite number); far outside the window is
// outside all the same, and an int cannot hold the rest.
Sint32 WindowCoordinate(float value) { return static_cast<Sint32>(std::clamp(value, -1.0e6f, 1.0e6f)); }
}  // namespace

void DesktopApp::PushPointer(PointerPhase phase, Engine::Vec2 virtualPoint) {
    // The point is turned into window coordinates, so HandleMouse maps it back as it does for a
    // real mouse. The zeroed event's `which` is not SDL_TOUCH_MOUSEID, so it is not dropped as a
    // copy of a touch.
    Engine::Vec2 at = input->Mapping().VirtualToWindow(virtualPoint);
    SDL_Event event{};
    if (phase == PointerPhase::Held) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window->Id();
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = WindowCoordinate(at.x);
        event.motion.y = WindowCoordinate(at.y);
    } else {
        event.type = phase == PointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window->Id();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = phase == PointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = WindowCoordinate(at.x);
        event.button.y = WindowCoordinate(at.y);
    }
    SDL_PushEvent(&event);
}

}  // namespace Desktop
