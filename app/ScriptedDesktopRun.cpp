#include "app/ScriptedDesktopRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/StartPauseStandIn.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "player/PlayerController.h"

namespace {
using Desktop::DesktopApp;
using Desktop::InputScript;

bool FolderExists(const std::string& filePath) {
    std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

DesktopApp::PointerPhase PhaseOf(InputScript::Entry::Kind kind) {
    switch (kind) {
        case InputScript::Entry::Kind::PointerDown:
            return DesktopApp::PointerPhase::Down;
        case InputScript::Entry::Kind::PointerHeld:
            return DesktopApp::PointerPhase::Held;
        default:
            return DesktopApp::PointerPhase::Up;
    }
}
}  // namespace

ScriptedDesktopRun::ScriptedDesktopRun(DesktopApp& desktopApp, const StartPauseStandIn& gameStandIn,
                                       const DesktopOptions& runOptions, uint64_t runSeed)
    : app(desktopApp), standIn(gameStandIn), options(runOptions), seed(runSeed) {}

bool ScriptedDesktopRun::Prepare() {
    // Found before the run, not after minutes of it.
    for (const std::string* path : {&options.screenshotPath, &options.reportPath}) {
        if (!path->empty() && !FolderExists(*path)) {
            Engine::Log::Warn("cannot write %s: its folder does not exist", path->c_str());
            return false;
        }
    }
    if (options.scriptPath.empty()) {
        return true;
    }
    if (!std::ifstream(options.scriptPath)) {
        Engine::Log::Warn("cannot read the input script %s", options.scriptPath.c_str());
        return false;
    }
    script = InputScript::FromFile(options.scriptPath);
    return true;
}

int ScriptedDesktopRun::Run() {
    TrackBall();
    ballStart = ball;
    ballLow = ball;
    ballHigh = ball;
    bool framesSaved = app.Run(this);
    bool reported = options.reportPath.empty() || WriteReport();
    return framesSaved && reported ? 0 : 1;
}

void ScriptedDesktopRun::BeforeFrame(uint64_t frame) {
    for (const InputScript::Entry& entry : script.At(frame)) {
        if (entry.kind != InputScript::Entry::Kind::Key) {
            app.PushPointer(PhaseOf(entry.kind), entry.position);
        } else if (!app.PushKey(entry.keyName)) {
            Engine::Log::Warn("the input script names an unknown key \"%s\"", entry.keyName.c_str());
        }
    }
}

void ScriptedDesktopRun::AfterStep(uint64_t frame) {
    TrackBall();
    if (frame == options.loop.frames && !options.screenshotPath.empty()) {
        app.CaptureToFile(options.screenshotPath);
    }
}

void ScriptedDesktopRun::TrackBall() {
    const PlayerController* player = PlayerController::Instance();
    if (player == nullptr) {
        return;
    }
    ball = player->Owner().Position();
    ballLow = {std::min(ballLow.x, ball.x), std::min(ballLow.y, ball.y), std::min(ballLow.z, ball.z)};
    ballHigh = {std::max(ballHigh.x, ball.x), std::max(ballHigh.y, ball.y), std::max(ballHigh.z, ball.z)};
}

bool ScriptedDesktopRun::WriteReport() const {
    std::ofstream out(options.reportPath);
    out << "{\n"
        << "  \"frames\": " << app.FramesRun() << ",\n"
        << "  \"seed\": " << seed << ",\n"
        << "  \"state\": \"" << standIn.StateLabel() << "\",\n"
        << "  \"ballStart\": {\"x\": " << ballStart.x << ", \"y\": " << ballStart.y << ", \"z\": " << ballStart.z << "},\n"
        << "  \"ball\": {\"x\": " << ball.x << ", \"y\": " << ball.y << ", \"z\": " << ball.z << "},\n"
        << "  \"ballLow\": {\"x\": " << ballLow.x << ", \"y\": " << ballLow.y << ", \"z\": " << ballLow.z << "},\n"
        << "  \"ballHigh\": {\"x\": " << ballHigh.x << ", \"y\": " << ballHigh.y << ", \"z\": " << ballHigh.z << "},\n"
        << "  \"drawCalls\": " << app.LastDrawCalls() << ",\n"
        << "  \"screenshots\": " << app.ScreenshotsWritten() << ",\n"
        << "  \"vsync\": " << (app.HasVsync() ? "true" : "false") << ",\n"
        << "  \"audio\": " << (app.HasAudioDevice() ? "true" : "false") << "\n"
        << "}\n";
    out.close();
    if (!out) {
        Engine::Log::Warn("cannot write the report %s", options.reportPath.c_str());
        return false;
    }
    return true;
}
