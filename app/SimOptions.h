#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "app/SimAds.h"
#include "bot/HumanModel.h"
#include "flow/GameNames.h"

// What `rollway-sim` is asked to do. The defaults are the ones --help shows.
struct SimOptions {
    std::string scene = SceneNames::Gameplay;
    uint64_t seed = 1;
    uint64_t frames = 600;
    float frameTime = 1.0f / 60.0f;
    std::string inputFile;
    InputScript input;  // read from inputFile while the options are parsed
    std::string dataFolder;
    bool pressPlay = false;
    bool trace = false;
    // The autoplay bot, if one plays; it presses play itself and restarts after a game over.
    enum class Bot { None, Perfect, Human };
    Bot bot = Bot::None;
    // The human bot's player, and what the options change of it: the mean simple reaction
    // time and a share of swipes that slip outright.
    ::Bot::Profile profile = ::Bot::Profile::Regular;
    std::optional<uint64_t> reactionMs;
    std::optional<float> errorRate;
    // Level trials: every level of the range once for each of `seeds` seeds from `seed` on,
    // each as a fresh run of that level. With fairness, the perfect bot decides whether each
    // level can be passed.
    bool fairness = false;
    bool hasLevels = false;
    int firstLevel = 1;
    int lastLevel = 1;
    uint64_t seeds = 1;
    // The stand-in ad networks; nothing loads unless scripted.
    SimAds ads;
};

enum class SimCommand { Run, ShowHelp, Refuse };

// Reads the command line strictly: a value that is not exactly what the option takes, an
// unknown scene or an input script that cannot be read is Refuse, with one line through
// Engine::Log saying why; nothing has been run or opened by then.
SimCommand ParseSimOptions(int argc, char** argv, SimOptions& options);

// The human bot's model: the profile's, with the overrides given.
Bot::HumanModel HumanModelFor(const SimOptions& options);

// The --help text: the synopsis and what every option does, with its default.
const char* SimUsage();
