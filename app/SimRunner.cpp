#include "app/SimRunner.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/JsonWriter.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "flow/GameManager.h"
#include "platform/headless/HeadlessApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "track/EndPlatformController.h"

namespace {

std::string TraceNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
    return buffer;
}

void WriteVec(JsonWriter& json, Engine::Vec3 v) {
    json.BeginObject().Key("x").Number(v.x).Key("y").Number(v.y).Key("z").Number(v.z).EndObject();
}

Headless::PointerScript PointerScriptFrom(const InputScript& input) {
    Headless::PointerScript script;
    for (const InputScript::Event& event : input.Events()) {
        switch (event.kind) {
            case InputScript::Event::Kind::PointerDown:
                script.Add(event.frame, Headless::PointerScript::Phase::Down, event.position);
                break;
            case InputScript::Event::Kind::PointerHeld:
                script.Add(event.frame, Headless::PointerScript::Phase::Held, event.position);
                break;
            case InputScript::Event::Kind::PointerUp:
                script.Add(event.frame, Headless::PointerScript::Phase::Up, event.position);
                break;
            case InputScript::Event::Kind::Key: break;  // refused while the options are read
        }
    }
    return script;
}

std::string TraceLine(uint64_t frame) {
    std::ostringstream line;
    line << "frame " << frame;
    if (GameManager* manager = GameManager::Instance()) {
        line << " game " << GameStateName(manager->GetGameState());
    }
    if (PlayerController* ball = PlayerController::Instance()) {
        Engine::Vec3 p = ball->Owner().Position();
        line << " ball " << PlayerStateName(ball->GetPlayerState()) << " " << TraceNumber(p.x) << " " << TraceNumber(p.y)
             << " " << TraceNumber(p.z);
    }
    return line.str();
}

void Snapshot(Engine::Runtime& runtime, SimReport& report) {
    report.currentLevel = GameManager::CurrentLevel();
    if (GameManager* manager = GameManager::Instance()) {
        report.hasGameManager = true;
        report.gameState = manager->GetGameState();
        report.activePlatforms = manager->ActivePlatformCount();
        report.finishPlaced = manager->endPlatformControl != nullptr &&
                              manager->endPlatformControl->Owner().ActiveInHierarchy();
    }
    if (PlayerController* ball = PlayerController::Instance()) {
        report.hasBall = true;
        report.ballState = ball->GetPlayerState();
        report.ballPosition = ball->Owner().Position();
    }
    for (const auto& entry : runtime.Store().Entries()) {
        report.store.push_back({entry.key, entry.isInt, entry.intValue, entry.stringValue});
    }
}

}  // namespace

bool ParseSimOptions(int argc, char** argv, SimOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--press-play") {
            options.pressPlay = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--scene" && hasValue) {
            options.scene = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--frames" && hasValue) {
            options.frames = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dt" && hasValue) {
            options.frameTime = std::strtof(argv[++i], nullptr);
        } else if (arg == "--input" && hasValue) {
            options.inputFile = argv[++i];
            std::optional<InputScript> input = InputScript::FromFile(options.inputFile);
            if (!input) {
                return false;
            }
            for (const InputScript::Event& event : input->Events()) {
                if (event.kind == InputScript::Event::Kind::Key) {
                    Engine::Log::Warn("input script %s: frame %llu names a key; the headless runner takes pointer "
                                      "events only",
                                      options.inputFile.c_str(), static_cast<unsigned long long>(event.frame));
                    return false;
                }
            }
            options.input = std::move(*input);
        } else if (arg == "--data-dir" && hasValue) {
            options.dataFolder = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: rollway-sim [--scene NAME] [--seed N] [--frames N] [--dt S] [--input FILE] "
                         "[--data-dir DIR] [--press-play] [--trace]\n");
            return false;
        }
    }
    if (!(options.frameTime > 0.0f)) {
        std::fprintf(stderr, "rollway-sim: --dt must be a positive number of seconds\n");
        return false;
    }
    return true;
}

SimReport RunSimulation(const SimOptions& options) {
    // Each simulation is a fresh run, as a new process would be.
    GameManager::ResetRunStatics();
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = options.dataFolder;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    Headless::HeadlessApp app(settings);
    app.SetPointerScript(PointerScriptFrom(options.input));
    SimReport report;
    GameManager::GameStateChanged.Subscribe([&report, &app](GameState state) {
        report.stateChanges.push_back({app.FramesRun() + 1, state});
    });
    RegisterGameScenes(app.Runtime());
    app.Runtime().LoadSceneNow(options.scene);
    report.sceneLoads.push_back({0, options.scene});
    uint64_t loadsSeen = app.Runtime().SceneLoadCount();
    bool playPressed = false;
    for (uint64_t frame = 1; frame <= options.frames; ++frame) {
        app.Step();
        if (app.Runtime().SceneLoadCount() != loadsSeen) {
            loadsSeen = app.Runtime().SceneLoadCount();
            report.sceneLoads.push_back({frame, app.Runtime().ActiveScene().Name()});
        }
        // Stands in for the start screen's play button, which arrives with the screen manager.
        GameManager* manager = GameManager::Instance();
        if (options.pressPlay && !playPressed && manager != nullptr && manager->GetGameState() == GameState::Prepare) {
            manager->PlayingGame();
            playPressed = true;
        }
        if (options.trace) {
            report.traceLines.push_back(TraceLine(frame));
        }
    }
    report.framesRun = app.FramesRun();
    Snapshot(app.Runtime(), report);
    GameManager::GameStateChanged.Clear();
    return report;
}

std::string SimReport::ToJson() const {
    JsonWriter json;
    json.BeginObject();
    json.Key("frames").UInt(framesRun);
    json.Key("gameState");
    if (hasGameManager) {
        json.String(GameStateName(gameState));
    } else {
        json.Null();
    }
    json.Key("ballState");
    if (hasBall) {
        json.String(PlayerStateName(ballState));
    } else {
        json.Null();
    }
    json.Key("currentLevel").Int(currentLevel);
    json.Key("ballPosition");
    if (hasBall) {
        WriteVec(json, ballPosition);
    } else {
        json.Null();
    }
    json.Key("activePlatforms").Int(activePlatforms);
    json.Key("finishPlaced").Bool(finishPlaced);
    json.Key("stateChanges").BeginArray();
    for (const StateChange& change : stateChanges) {
        json.BeginObject().Key("frame").UInt(change.frame).Key("state").String(GameStateName(change.state)).EndObject();
    }
    json.EndArray();
    json.Key("sceneLoads").BeginArray();
    for (const SceneLoad& load : sceneLoads) {
        json.BeginObject().Key("frame").UInt(load.frame).Key("scene").String(load.scene).EndObject();
    }
    json.EndArray();
    json.Key("store").BeginObject();
    for (const StoreEntry& entry : store) {
        json.Key(entry.key);
        if (entry.isInt) {
            json.Int(entry.intValue);
        } else {
            json.String(entry.stringValue);
        }
    }
    json.EndObject();
    json.EndObject();
    return json.Finish();
}
