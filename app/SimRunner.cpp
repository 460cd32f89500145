#include "app/SimRunner.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/KeyValueStore.h"
#include "flow/GameManager.h"
#include "platform/headless/HeadlessApp.h"
#include "player/PlayerController.h"
#include "scenes/GameScenes.h"
#include "track/EndPlatformController.h"

namespace {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string JsonNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(value));
    return buffer;
}

std::string JsonVec(Engine::Vec3 v) {
    return "{\"x\": " + JsonNumber(v.x) + ", \"y\": " + JsonNumber(v.y) + ", \"z\": " + JsonNumber(v.z) + "}";
}

std::string TraceLine(uint64_t frame) {
    std::ostringstream line;
    line << "frame " << frame;
    if (GameManager* manager = GameManager::Instance()) {
        line << " game " << GameStateName(manager->GetGameState());
    }
    if (PlayerController* ball = PlayerController::Instance()) {
        Engine::Vec3 p = ball->Owner().Position();
        line << " ball " << PlayerStateName(ball->GetPlayerState()) << " " << JsonNumber(p.x) << " " << JsonNumber(p.y)
             << " " << JsonNumber(p.z);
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
    if (!options.inputFile.empty()) {
        app.SetPointerScript(Headless::PointerScript::FromFile(options.inputFile));
    }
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
    std::ostringstream json;
    json << "{\n  \"frames\": " << framesRun;
    json << ",\n  \"gameState\": " << (hasGameManager ? JsonString(GameStateName(gameState)) : "null");
    json << ",\n  \"ballState\": " << (hasBall ? JsonString(PlayerStateName(ballState)) : "null");
    json << ",\n  \"currentLevel\": " << currentLevel;
    json << ",\n  \"ballPosition\": " << (hasBall ? JsonVec(ballPosition) : "null");
    json << ",\n  \"activePlatforms\": " << activePlatforms;
    json << ",\n  \"finishPlaced\": " << (finishPlaced ? "true" : "false");
    json << ",\n  \"stateChanges\": [";
    for (size_t i = 0; i < stateChanges.size(); ++i) {
        json << (i ? ", " : "") << "{\"frame\": " << stateChanges[i].frame
             << ", \"state\": " << JsonString(GameStateName(stateChanges[i].state)) << "}";
    }
    json << "],\n  \"sceneLoads\": [";
    for (size_t i = 0; i < sceneLoads.size(); ++i) {
        json << (i ? ", " : "") << "{\"frame\": " << sceneLoads[i].frame << ", \"scene\": " << JsonString(sceneLoads[i].scene)
             << "}";
    }
    json << "],\n  \"store\": {";
    for (size_t i = 0; i < store.size(); ++i) {
        json << (i ? ", " : "") << JsonString(store[i].key) << ": "
             << (store[i].isInt ? std::to_string(store[i].intValue) : JsonString(store[i].stringValue));
    }
    json << "}\n}\n";
    return json.str();
}
