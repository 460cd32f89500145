#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/Math.h"
#include "flow/GameState.h"

// Runs a scene on the headless backend and gathers what `rollway-sim` reports.
struct SimOptions {
    std::string scene = "Gameplay";
    uint64_t seed = 1;
    uint64_t frames = 600;
    float frameTime = 1.0f / 60.0f;
    std::string inputFile;
    InputScript input;  // read from inputFile while the options are parsed
    std::string dataFolder;
    bool pressPlay = false;
    bool trace = false;
};

struct SimReport {
    struct StateChange {
        uint64_t frame;
        GameState state;
    };
    struct SceneLoad {
        uint64_t frame;
        std::string scene;
    };
    struct StoreEntry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string stringValue;
    };

    uint64_t framesRun = 0;
    bool hasGameManager = false;
    GameState gameState = GameState::Prepare;
    bool hasBall = false;
    PlayerState ballState = PlayerState::Prepare;
    int currentLevel = 0;
    Engine::Vec3 ballPosition;
    int activePlatforms = 0;
    bool finishPlaced = false;
    std::vector<StateChange> stateChanges;
    std::vector<SceneLoad> sceneLoads;
    std::vector<StoreEntry> store;
    std::vector<std::string> traceLines;

    std::string ToJson() const;
};

// Parses the command line; false (with a message on stderr) when it is not understood.
bool ParseSimOptions(int argc, char** argv, SimOptions& options);
SimReport RunSimulation(const SimOptions& options);
