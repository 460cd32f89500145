/*
 * Starts the game inside a browser page and gives the page's script two C functions to call on it.
 * main builds the runtime, the controls and the app, loads the gameplay scene and starts the app,
 * and only then hands two raw pointers to the page. The page passes them back, the first to
 * rollway_query and the second to rollway_autoplay. When the app can't be set up, the page gets an
 * error text instead and no pointers.
 */
#include <emscripten.h>

#include <chrono>
#include <string>

#include "app/JsonWriter.h"
#include "app/ScreenButtons.h"
#include "app/WebGameControls.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/UIButton.h"
#include "engine/UIRect.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "flow/GameState.h"
#include "platform/web/WebApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"

namespace {

// The page mounts its IndexedDB copy here before the game starts (web/shell.html).
constexpr const char* DataFolder = "/rollway";

// Ticks since the clock's epoch, in whatever unit the clock counts, so page loads at different
// moments play with different seeds.
uint64_t ClockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// clang-format off
EM_JS(void, HandAppToPage, (void* app, void* controls), {
    Module.rollwayApp = app;
    Module.rollwayControls = controls;
    if (Module.onGameStarted) {
        // Both pointers are already on Module here, so the page's hook may call the exported
        // functions straight away.
        Module.onGameStarted();
    }
});

EM_JS(void, ShowStartError, (const char* message), {
    if (Module.onGameError) {
        // The message arrives as an address in the program's memory; UTF8ToString turns it into a
        // script string, which stays usable after the C++ text is gone.
        Module.onGameError(UTF8ToString(message));
    }
});
// clang-format on

void WriteGame(JsonWriter& json) {
    // The game and the ball can each be absent. Their keys are then written with null rather than
    // left out, so a reader finds the same keys in every answer.
    const GameManager* game = GameManager::Instance();
    json.Key("gameState");
    game != nullptr ? json.String(GameStateName(game->GetGameState())) : json.Null();
    json.Key("currentLevel").Int(GameManager::CurrentLevel());
    const PlayerController* ball = PlayerController::Instance();
    json.Key("ballState");
    ball != nullptr ? json.String(PlayerStateName(ball->GetPlayerState())) : json.Null();
    json.Key("ball");
    if (ball != nullptr) {
        Engine::Vec3 at = ball->Owner().Position();
        json.BeginObject().Key("x").Number(at.x).Key("y").Number(at.y).Key("z").Number(at.z).EndObject();
    } else {
        json.Null();
    }
    const UIManager* ui = UIManager::Instance();
    // Without a UIManager this flag and the next read false, not null.
    json.Key("endGameUI").Bool(ui != nullptr && ui->endGameUI->ActiveSelf());
    json.Key("deathShotShown").Bool(ui != nullptr && ui->shareImage != nullptr && ui->shareImage->texture != nullptr);
}

// Where the buttons a test presses are, in virtual pixels (origin bottom-left), and whether a
// finger could press them now.
void WriteButtons(JsonWriter& json) {
    json.Key("buttons").BeginObject();
    for (const char* name : {"playBtn", "dailyRewardBtn", "restartBtn", "SkipButton", "shareBtn", "PostButton"}) {
        const Engine::UIButton* button = ScreenButtons::Find(name);
        const Engine::UIRect* rect = button != nullptr ? button->Owner().GetComponent<Engine::UIRect>() : nullptr;
        // A button that isn't found, or has no rect, gets no entry at all, so a reader must take a
        // missing name as "not there".
        if (rect == nullptr) {
            continue;
        }
        Engine::UIRect::Rect area = rect->CanvasRect();
        json.Key(name).BeginObject();
        // Gives the centre, the point to press: a rect at x 100 with width 200 reports x 200.
        json.Key("x").Number(area.x + area.width * 0.5f).Key("y").Number(area.y + area.height * 0.5f);
        json.Key("width").Number(area.width).Key("height").Number(area.height);
        json.Key("pressable").Bool(ScreenButtons::CanPress(name));
        json.EndObject();
    }
    json.EndObject();
}

}  // namespace

// What the page (and its tests) can ask of the running game, as one JSON text; valid until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rollway_query(void* appPointer) {
    // Static because the returned pointer looks into this string; a local one would be destroyed
    // on return. The next call overwrites it, so the page has to copy the text first.
    static std::string answer;
    // The cast is unchecked: this must be the app pointer from HandAppToPage, not the controls
    // pointer.
    const Web::WebApp& app = *static_cast<const Web::WebApp*>(appPointer);
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const Web::WebApp::Timings& timings = app.FrameTimings();
    JsonWriter json;
    json.BeginObject();
    json.Key("frames").UInt(app.FramesRun());
    WriteGame(json);
    // Coins and checkpoint come from the key-value store, not from the live game objects that
    // WriteGame reads.
    json.Key("coins").Int(runtime.Store().GetInt("ZARVO_COINS"));
    json.Key("checkpoint").Int(runtime.Store().GetInt("MaxPassedLevel"));
    WriteButtons(json);
    const Gl::LetterboxMapping::Area& canvas = app.CanvasArea();
    json.Key("canvas").BeginObject();
    json.Key("x").Number(canvas.x).Key("y").Number(canvas.y);
    json.Key("width").Number(canvas.width).Key("height").Number(canvas.height);
    json.EndObject();
    json.Key("screenshots").Int(app.ScreenshotsWritten());
    json.Key("drawCalls").Int(app.LastDrawCalls());
    json.Key("audio").Bool(app.HasAudio());
    json.Key("startMs").Number(timings.startMs);
    json.Key("contextMs").Number(timings.contextMs);
    json.Key("rendererMs").Number(timings.rendererMs);
    json.Key("firstFrameMs").Number(timings.firstFrameMs);
    json.Key("lastFrameCpuMs").Number(timings.lastFrameCpuMs);
    json.Key("longestFrameMs").Number(timings.longestFrameMs);
    json.Key("longestFrameCpuMs").Number(timings.longestFrameCpuMs);
    json.Key("longestFrameOwnCpuMs").Number(timings.longestFrameOwnCpuMs);
    json.Key("longestReadWaitMs").Number(timings.longestReadWaitMs);
    const Web::WebApp::FrameParts& parts = timings.longestFrameParts;
    json.Key("longestFrameParts").BeginObject();
    json.Key("takePixels").Number(parts.takePixels).Key("input").Number(parts.input).Key("step").Number(parts.step);
    json.Key("render").Number(parts.render).Key("capture").Number(parts.capture).Key("overlay").Number(parts.overlay);
    json.Key("storeSync").Number(parts.storeSync).Key("gpuWait").Number(parts.gpuWait);
    json.EndObject();
    json.Key("cpuMsTotal").Number(timings.cpuMsTotal);
    json.EndObject();
    answer = json.Finish();
    return answer.c_str();
}

// The page's tests hand the game to the bot (see PageAutoplay) and take it back.
extern "C" EMSCRIPTEN_KEEPALIVE void rollway_autoplay(void* controlsPointer, int on) {
    // Takes the controls pointer, not the app pointer. The flag is an int for the C interface, and
    // anything but 0 turns the bot on.
    static_cast<WebGameControls*>(controlsPointer)->SetAutoplay(on != 0);
}

int main() {
    Engine::Log::SetPrefix("rollway");
    // The page keeps these for as long as it is open: the browser calls the frames after main.
    static Engine::Runtime::Settings settings;
    // A local static is initialised when control reaches it, so these assignments are in place
    // before the runtime below is built from the settings.
    settings.dataFolder = DataFolder;
    settings.seed = ClockSeed();
    static Engine::Runtime runtime(settings);
    static WebGameControls controls;
    static Web::WebApp app(runtime, controls, "#canvas");
    // Checked before any scene is loaded; on failure the text goes to both the log and the page,
    // and main ends without starting frames.
    if (!app.Valid()) {
        Engine::Log::Warn("%s", app.Error().c_str());
        ShowStartError(app.Error().c_str());
        return 1;
    }
    // Registration has to come first, because the next line looks the scene up by name.
    RegisterGameScenes(runtime);
    runtime.LoadSceneNow(SceneNames::Gameplay);
    app.Start();
    // Last, so that the page's start hook runs with the scene loaded and the app started.
    HandAppToPage(&app, &controls);
    return 0;
}
