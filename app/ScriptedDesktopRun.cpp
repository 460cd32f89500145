/*
 * Drives the desktop app from an input script and reports what happened. ReadInputs checks the
 * output paths and the script before a run is built. Run subscribes to state changes, notes the
 * ball's start and hands itself to the app as observer: BeforeFrame feeds in the frame's events,
 * and AfterStep follows the ball and takes the screenshot. currentFrame ties the two sides
 * together, since the state callback stamps its entries with it. WriteReport then gathers
 * everything into JSON.
 */
#include "app/ScriptedDesktopRun.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "app/JsonWriter.h"
#include "app/ButtonKeys.h"
#include "app/ScreenButtons.h"
#include "flow/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/OutsideFile.h"
#include "platform/sdl/KeyBindings.h"
#include "player/PlayerController.h"

namespace {
using Desktop::DesktopApp;

constexpr const char* KeyNamesShown = "keys are named Left, Right, Up, Space, Enter, Escape, A, D, W, P, ...";

// A bare file name has an empty parent and means the current folder, so it passes. With the error
// code, a failed lookup gives false instead of throwing.
bool FolderExists(const std::string& filePath) {
    std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

// A file already there is replaced at the end; anything but a regular file under the name
// (a FIFO, a folder, a device) is refused now instead.
bool IsReplaceable(const std::string& filePath) {
    std::error_code error;
    // Looks at the name itself and does not follow a link, so a symlink is accepted whatever it
    // points to, while a name not yet in use passes as well.
    std::filesystem::file_status status = std::filesystem::symlink_status(filePath, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status) ||
           std::filesystem::is_symlink(status);
}

DesktopApp::PointerPhase PhaseOf(InputScript::Event::Kind kind) {
    switch (kind) {
        case InputScript::Event::Kind::PointerDown:
            return DesktopApp::PointerPhase::Down;
        case InputScript::Event::Kind::PointerHeld:
            return DesktopApp::PointerPhase::Held;
        // BeforeFrame takes presses and keys aside, so what gets here is the pointer being lifted.
        default:
            return DesktopApp::PointerPhase::Up;
    }
}
}  // namespace

std::optional<InputScript> ScriptedDesktopRun::ReadInputs(const DesktopOptions& options) {
    // Found before the run, not after minutes of it.
    for (const std::string* path : {&options.screenshotPath, &options.reportPath}) {
        // An empty path means that this output is not wanted.
        if (path->empty()) {
            continue;
        }
        if (!FolderExists(*path)) {
            Engine::Log::Warn("cannot write %s: its folder does not exist", path->c_str());
            return std::nullopt;
        }
        if (!IsReplaceable(*path)) {
            Engine::Log::Warn("cannot write %s: it is there already and is not a regular file", path->c_str());
            return std::nullopt;
        }
    }
    // No script is a valid run without input, unlike nullopt, which tells the caller to give up.
    if (options.scriptPath.empty()) {
        return InputScript{};
    }
    std::optional<InputScript> read = InputScript::FromFile(options.scriptPath);
    if (!read) {
        return std::nullopt;
    }
    // A key the run cannot press would play another game than the script describes.
    for (const InputScript::Event& event : read->Events()) {
        bool known = event.kind != InputScript::Event::Kind::Key ||
                     Desktop::KeyBindings::KeyNamed(event.keyName.c_str()) != SDLK_UNKNOWN;
        if (!known) {
            Engine::Log::Warn("input script %s: frame %llu names an unknown key \"%s\" (%s)", options.scriptPath.c_str(),
                              static_cast<unsigned long long>(event.frame), event.keyName.c_str(), KeyNamesShown);
            return std::nullopt;
        }
    }
    return read;
}

// The options are copied, but the app and the keys are held by reference and must outlive this
// object.
ScriptedDesktopRun::ScriptedDesktopRun(DesktopApp& desktopApp, const ButtonKeys& gameKeys,
                                       const DesktopOptions& runOptions, uint64_t runSeed, InputScript runScript)
    : app(desktopApp), keys(gameKeys), options(runOptions), seed(runSeed), script(std::move(runScript)) {}

int ScriptedDesktopRun::Run() {
    // Subscribed before the loop starts, so that changes from the first frame on are recorded. The
    // callback holds this object's address, and the subscription is kept in a member.
    recordingStates = GameManager::GameStateChanged().Subscribe(
        [this](GameState state) { stateChanges.push_back({currentFrame, state}); });
    TrackBall();
    // The extremes are set to the start position, dropping what they held before the ball was
    // first seen; otherwise that would count as a place the ball had been.
    ballStart = ball;
    ballLow = ball;
    ballHigh = ball;
    bool framesSaved = app.Run(this);
    // The report is written even if the app's run returned false; either failure makes the exit
    // code 1.
    bool reported = options.reportPath.empty() || WriteReport();
    return framesSaved && reported ? 0 : 1;
}

void ScriptedDesktopRun::BeforeFrame(uint64_t frame) {
    // Set before the events are fed in, so a state change that a press sets off at once carries
    // this frame's number.
    currentFrame = frame;
    for (const InputScript::Event& entry : script.At(frame)) {
        if (entry.kind == InputScript::Event::Kind::Press) {
            // As a finger would: the card of an ad that is up takes it.
            ScreenButtons::Cover cover = app.AdCardUp() ? ScreenButtons::Cover::AdCard : ScreenButtons::Cover::Nothing;
            ScreenButtons::PressResult result = ScreenButtons::Press(entry.buttonName, cover);
            if (result != ScreenButtons::PressResult::Pressed) {
                Engine::Log::Warn("input script: frame %llu: %s is %s; the press is skipped",
                                  static_cast<unsigned long long>(frame), entry.buttonName.c_str(),
                                  ScreenButtons::Describe(result));
            }
        } else if (entry.kind != InputScript::Event::Kind::Key) {
            app.PushPointer(PhaseOf(entry.kind), entry.position);
        } else {
            app.PushKey(entry.keyName);  // known: ReadInputs refused the script otherwise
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
    // While there is no player, the last known position and extremes stay. For heights of 0.5, 2.1
    // and 0.5, the low ends at 0.5 and the high at 2.1.
    if (player == nullptr) {
        return;
    }
    ball = player->Owner().Position();
    ballLow = {std::min(ballLow.x, ball.x), std::min(ballLow.y, ball.y), std::min(ballLow.z, ball.z)};
    ballHigh = {std::max(ballHigh.x, ball.x), std::max(ballHigh.y, ball.y), std::max(ballHigh.z, ball.z)};
}

namespace {
void WriteVec(JsonWriter& json, std::string_view name, Engine::Vec3 v) {
    json.Key(name).BeginObject();
    json.Key("x").Number(v.x).Key("y").Number(v.y).Key("z").Number(v.z);
    json.EndObject();
}
}  // namespace

bool ScriptedDesktopRun::WriteReport() const {
    JsonWriter json;
    json.BeginObject();
    json.Key("frames").UInt(app.FramesRun());
    json.Key("seed").UInt(seed);
    json.Key("state").String(keys.StateLabel());
    WriteVec(json, "ballStart", ballStart);
    WriteVec(json, "ball", ball);
    WriteVec(json, "ballLow", ballLow);
    WriteVec(json, "ballHigh", ballHigh);
    json.Key("drawCalls").Int(app.LastDrawCalls());
    json.Key("screenshots").Int(app.ScreenshotsWritten());
    json.Key("vsync").Bool(app.HasVsync());
    json.Key("audio").Bool(app.HasAudioDevice());
    json.Key("stateChanges").BeginArray();
    for (const StateChange& change : stateChanges) {
        json.BeginObject().Key("frame").UInt(change.frame).Key("state").String(GameStateName(change.state)).EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::string text = json.Finish();
    // The bytes are a view into text, which has to live through the call. An empty answer means
    // the file was written.
    std::string problem = Engine::WriteFileAtomically(
        options.reportPath, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!problem.empty()) {
        Engine::Log::Warn("cannot write the report %s: %s", options.reportPath.c_str(), problem.c_str());
        return false;
    }
    return true;
}
