#include "platform/sdl/DesktopApp.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/sdl/GameControls.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/GlScreenCapture.h"
#include "platform/sdl/LogShareSheet.h"
#include "platform/sdl/SdlAudioOutput.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SwipePlane.h"

namespace Desktop {

namespace {
constexpr int DefaultFrameRate = 60;
constexpr const char* BallName = "Ball";
}  // namespace

DesktopApp::DesktopApp(Engine::Runtime& gameRuntime, GameControls& gameControls, const DesktopOptions& appOptions)
    : runtime(gameRuntime), controls(gameControls), options(appOptions) {
    window = std::make_unique<SdlWindow>(options.windowWidth, options.windowHeight, "Rollway");
    if (!window->Valid()) {
        error = window->Error();
        return;
    }
    renderer = std::make_unique<GlRenderer>();
    if (!renderer->Valid()) {
        error = "the shaders do not build on this GL driver";
        return;
    }
    input = std::make_unique<DesktopInput>(controls);
    SdlWindow::Size size = window->WindowSize();
    input->SetWindowSize(size.width, size.height);

    auto screenCapture = std::make_unique<GlScreenCapture>();
    capture = screenCapture.get();
    runtime.SetScreenCapture(std::move(screenCapture));
    auto audioOutput = std::make_unique<SdlAudioOutput>();
    audio = audioOutput.get();
    runtime.SetAudioOutput(std::move(audioOutput));
    runtime.SetUrlOpener(std::make_unique<SdlUrlOpener>());
    runtime.SetShareSheet(std::make_unique<LogShareSheet>());
    if (!options.scriptPath.empty()) {
        script = InputScript::FromFile(options.scriptPath);
    }
}

DesktopApp::~DesktopApp() {
    // The GL objects go before the window's context. The services stay with the runtime,
    // which outlives the app: none of them needs the window.
    renderer.reset();
    input.reset();
}

bool DesktopApp::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(event.window);
        } else {
            input->HandleEvent(event);
        }
    }
    return !quitRequested;
}

void DesktopApp::HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        SdlWindow::Size size = window->WindowSize();
        input->SetWindowSize(size.width, size.height);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        controls.OnFocusLost();
        runtime.OnFocusLost();
    }
}

void DesktopApp::StepGame(float deltaSeconds) {
    SwipePlane plane;
    if (const Engine::Camera* camera = runtime.MainCamera()) {
        plane = SwipePlane::FromCamera(*camera);
    }
    runtime.SetPointer(input->FramePointer(plane));
    runtime.RunFrame(deltaSeconds);
    ++framesRun;
}

void DesktopApp::Render() {
    SdlWindow::Size drawable = window->DrawableSize();
    renderer->Render(runtime, drawable.width, drawable.height);
    if (!capture->FinishFrame(renderer->LastViewport())) {
        std::fputs("rollway: the screenshot could not be written\n", stderr);
    }
}

void DesktopApp::FinishGpu() { glFinish(); }

void DesktopApp::Present() { window->Swap(); }

int DesktopApp::LastDrawCalls() const { return renderer->LastStats().drawCalls; }

float DesktopApp::NextDeltaTime() {
    uint64_t now = SDL_GetPerformanceCounter();
    float real = lastCounter == 0 ? 1.0f / DefaultFrameRate
                                  : static_cast<float>(static_cast<double>(now - lastCounter) /
                                                       static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    return options.fixedDeltaTime > 0.0f ? options.fixedDeltaTime : real;
}

void DesktopApp::PaceFrame(uint64_t frameStart) const {
    // Vsync paces the loop where the driver has it; this catches the rest (no vsync, or a
    // swap that returns at once) so a frame is not shorter than the target frame time.
    int target = Engine::Time::TargetFrameRate() > 0 ? Engine::Time::TargetFrameRate() : DefaultFrameRate;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                     static_cast<double>(SDL_GetPerformanceFrequency());
    double remaining = 1.0 / target - elapsed;
    if (remaining > 0.001) {
        SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
    }
}

int DesktopApp::Run() {
    ballStart = BallPosition();
    ballLow = ballStart;
    ballHigh = ballStart;
    uint64_t frame = 0;
    while (options.frames == 0 || frame < options.frames) {
        uint64_t frameStart = SDL_GetPerformanceCounter();
        ++frame;
        InjectScript(frame);
        if (!PumpEvents()) {
            break;
        }
        StepGame(NextDeltaTime());
        TrackBall();
        if (frame == options.frames && !options.screenshotPath.empty()) {
            capture->CaptureToFile(options.screenshotPath);
        }
        Render();
        Present();
        if (options.fixedDeltaTime <= 0.0f) {
            PaceFrame(frameStart);
        }
    }
    runtime.OnQuit();
    if (!options.reportPath.empty() && !WriteReport(options.reportPath)) {
        return 1;
    }
    return 0;
}

void DesktopApp::InjectScript(uint64_t frame) {
    for (const InputScript::Entry& entry : script.At(frame)) {
        switch (entry.kind) {
            case InputScript::Entry::Kind::Key:
                PushKey(entry.keyName);
                break;
            case InputScript::Entry::Kind::PointerDown:
                PushPointer(SDL_MOUSEBUTTONDOWN, entry.position);
                break;
            case InputScript::Entry::Kind::PointerHeld:
                PushPointer(SDL_MOUSEMOTION, entry.position);
                break;
            case InputScript::Entry::Kind::PointerUp:
                PushPointer(SDL_MOUSEBUTTONUP, entry.position);
                break;
        }
    }
}

void DesktopApp::PushKey(const std::string& keyName) {
    SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
    if (key == SDLK_UNKNOWN) {
        std::fprintf(stderr, "rollway: the input script names an unknown key \"%s\"\n", keyName.c_str());
        return;
    }
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.timestamp = SDL_GetTicks();
        event.key.windowID = window->Id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
}

void DesktopApp::PushPointer(int kind, Engine::Vec2 virtualPoint) {
    Engine::Vec2 at = input->Mapping().VirtualToWindow(virtualPoint);
    SDL_Event event{};
    event.type = static_cast<Uint32>(kind);
    if (kind == SDL_MOUSEMOTION) {
        event.motion.windowID = window->Id();
        event.motion.state = SDL_BUTTON_LMASK;
        event.motion.x = static_cast<Sint32>(at.x);
        event.motion.y = static_cast<Sint32>(at.y);
    } else {
        event.button.windowID = window->Id();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = kind == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(at.x);
        event.button.y = static_cast<Sint32>(at.y);
    }
    SDL_PushEvent(&event);
}

Engine::Vec3 DesktopApp::BallPosition() const {
    const Engine::GameObject* ball = runtime.ActiveScene().Find(BallName);
    return ball != nullptr ? ball->Position() : Engine::Vec3{};
}

void DesktopApp::TrackBall() {
    Engine::Vec3 ball = BallPosition();
    ballLow = {std::min(ballLow.x, ball.x), std::min(ballLow.y, ball.y), std::min(ballLow.z, ball.z)};
    ballHigh = {std::max(ballHigh.x, ball.x), std::max(ballHigh.y, ball.y), std::max(ballHigh.z, ball.z)};
}

bool DesktopApp::WriteReport(const std::string& path) const {
    std::ofstream out(path);
    Engine::Vec3 ball = BallPosition();
    out << "{\n"
        << "  \"frames\": " << framesRun << ",\n"
        << "  \"state\": \"" << controls.StateLabel() << "\",\n"
        << "  \"ballStart\": {\"x\": " << ballStart.x << ", \"y\": " << ballStart.y << ", \"z\": " << ballStart.z << "},\n"
        << "  \"ball\": {\"x\": " << ball.x << ", \"y\": " << ball.y << ", \"z\": " << ball.z << "},\n"
        << "  \"ballLow\": {\"x\": " << ballLow.x << ", \"y\": " << ballLow.y << ", \"z\": " << ballLow.z << "},\n"
        << "  \"ballHigh\": {\"x\": " << ballHigh.x << ", \"y\": " << ballHigh.y << ", \"z\": " << ballHigh.z << "},\n"
        << "  \"drawCalls\": " << LastDrawCalls() << ",\n"
        << "  \"screenshots\": " << capture->CaptureCount() << ",\n"
        << "  \"vsync\": " << (window->HasVsync() ? "true" : "false") << ",\n"
        << "  \"audio\": " << (audio->HasDevice() ? "true" : "false") << "\n"
        << "}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "rollway: cannot write the report %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace Desktop
