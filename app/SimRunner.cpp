#include "app/SimRunner.h"

#include <algorithm>
#include <cstdio>

#include "engine/KeyValueStore.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "platform/headless/HeadlessApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "services/CoinManager.h"
#include "track/EndPlatformController.h"

namespace {

Headless::PointerScript PointerScriptFrom(const InputScript& input) {
    using Kind = InputScript::Event::Kind;
    using Phase = Headless::PointerScript::Phase;
    Headless::PointerScript script;
    for (const InputScript::Event& event : input.Events()) {
        switch (event.kind) {
            case Kind::PointerDown: script.Add(event.frame, Phase::Down, event.position); break;
            case Kind::PointerHeld: script.Add(event.frame, Phase::Held, event.position); break;
            case Kind::PointerUp: script.Add(event.frame, Phase::Up, event.position); break;
            case Kind::Key: break;  // refused while the options are read
        }
    }
    return script;
}

// Formats into a fixed buffer: a traced run of millions of frames allocates nothing per frame.
class TraceLine {
public:
    std::string_view ForFrame(uint64_t frame) {
        length = 0;
        Append("frame %llu", static_cast<unsigned long long>(frame));
        if (GameManager* manager = GameManager::Instance()) {
            Append(" game %s", GameStateName(manager->GetGameState()));
        }
        if (PlayerController* ball = PlayerController::Instance()) {
            Engine::Vec3 p = ball->Owner().Position();
            Append(" ball %s %.4f %.4f %.4f", PlayerStateName(ball->GetPlayerState()), static_cast<double>(p.x),
                   static_cast<double>(p.y), static_cast<double>(p.z));
        }
        return {buffer, length};
    }

    // The new scene's objects have not run yet, so their states would be defaults, not news.
    std::string_view ForSceneLoad(uint64_t frame, const std::string& scene) {
        length = 0;
        Append("frame %llu load %s", static_cast<unsigned long long>(frame), scene.c_str());
        return {buffer, length};
    }

private:
    template <typename... Args>
    void Append(const char* format, Args... args) {
        int written = std::snprintf(buffer + length, sizeof buffer - length, format, args...);
        if (written > 0) {
            length = std::min(sizeof buffer - 1, length + static_cast<size_t>(written));
        }
    }

    char buffer[256];
    size_t length = 0;
};

void Snapshot(Engine::Runtime& runtime, bool sceneJustLoaded, SimReport& report) {
    report.currentLevel = GameManager::CurrentLevel();
    if (GameManager* manager = GameManager::Instance()) {
        report.hasGameManager = !sceneJustLoaded;
        report.gameState = manager->GetGameState();
        report.activePlatforms = manager->ActivePlatformCount();
        report.finishPlaced = manager->endPlatformControl != nullptr &&
                              manager->endPlatformControl->Owner().ActiveInHierarchy();
        report.activeObstacles = manager->ActiveObstacleCount();
        report.activeCoins = manager->ActiveCoinCount();
        report.activeMagnets = manager->ActiveMagnetCount();
    }
    if (ZarvoGames::CoinManager* wallet = ZarvoGames::CoinManager::Instance()) {
        report.hasCoins = true;
        report.coins = wallet->Coins();
    }
    if (PlayerController* ball = PlayerController::Instance()) {
        report.hasBall = !sceneJustLoaded;
        report.ballState = ball->GetPlayerState();
        report.hasBallPosition = true;
        report.ballPosition = ball->Owner().Position();
        report.magnetMode = ball->IsOnMagnetMode();
        report.deathCause = ball->DeathCause();
    }
    for (const auto& entry : runtime.Store().Entries()) {
        report.store.push_back({entry.key, entry.isInt, entry.intValue, entry.stringValue});
    }
}

}  // namespace

SimReport RunSimulation(const SimOptions& options, const SimTraceSink& trace) {
    // Each simulation is a fresh run, as a new process would be.
    GameStatics::ResetAll();
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = options.dataFolder;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    Headless::HeadlessApp app(settings);
    app.SetPointerScript(PointerScriptFrom(options.input));
    SimReport report;
    Engine::Subscription recordingStates = GameManager::GameStateChanged().Subscribe([&report, &app](GameState state) {
        report.stateChanges.push_back({app.FramesRun() + 1, state});
        if (state == GameState::Playing) {
            report.hasLevelPlayed = true;
            report.levelPlayed = GameManager::CurrentLevel();
        }
    });
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(options.scene);
    report.sceneLoads.push_back({0, options.scene});
    uint64_t loadsSeen = app.Runtime().SceneLoadCount();
    bool playPressed = false;
    bool sceneJustLoaded = false;
    TraceLine line;
    for (uint64_t frame = 1; frame <= options.frames; ++frame) {
        // Stands in for the start screen's play button, which arrives with the screen manager. It
        // is pressed as the frame begins, so the frame that shows Playing is the one that records it.
        GameManager* manager = GameManager::Instance();
        if (options.pressPlay && !playPressed && manager != nullptr && manager->GetGameState() == GameState::Prepare) {
            manager->PlayingGame();
            playPressed = true;
        }
        app.Step();
        sceneJustLoaded = app.Runtime().SceneLoadCount() != loadsSeen;
        if (sceneJustLoaded) {
            loadsSeen = app.Runtime().SceneLoadCount();
            report.sceneLoads.push_back({frame, app.Runtime().ActiveScene().Name()});
        }
        if (trace) {
            trace(sceneJustLoaded ? line.ForSceneLoad(frame, report.sceneLoads.back().scene) : line.ForFrame(frame));
        }
    }
    report.framesRun = app.FramesRun();
    Snapshot(app.Runtime(), sceneJustLoaded, report);
    return report;
}
