#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SimOptions.h"

// One level played once by the bot as a fresh run of that level.
struct LevelTrial {
    uint64_t seed = 0;
    int level = 0;
    bool passed = false;
    // "fall", "obstacle", or "timeout" when the level neither passed nor killed the ball.
    std::string cause;
    // For a level not passed: what stood there, in words.
    std::string reason;
    int coins = 0;
    uint64_t frames = 0;
};

// What the trials of one level came to.
struct LevelTally {
    int level = 0;
    int trials = 0;
    int passed = 0;
    int coins = 0;
    int falls = 0;
    int obstacles = 0;
    int timeouts = 0;
};

struct LevelTrialsReport {
    std::vector<LevelTally> levels;
    // With fairness, every trial the perfect bot could not pass.
    std::vector<LevelTrial> failures;
    int trials = 0;
    int passed = 0;
    double seconds = 0.0;

    std::string ToJson(const SimOptions& options) const;
};

using LevelTrialSink = std::function<void(const LevelTrial&)>;
class GameManager;
// Changes the run controller's settings before its first frame (a test's own bands).
using LevelTrialTune = std::function<void(GameManager&)>;

// Plays every level of options' range once for each seed, in one runtime: before each trial
// the game's dice are seeded afresh and the game scene is loaded with the level to play, so
// the level is laid with the same draws in the same order as a new process would lay it.
// `stop` is asked before each frame; once it says true, the trial under way is dropped (it has
// no verdict) and the report holds the trials played until then.
LevelTrialsReport RunLevelTrials(const SimOptions& options, const LevelTrialSink& each = {},
                                 const LevelTrialTune& tune = {}, const std::function<bool()>& stop = {});
