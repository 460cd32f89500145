/*
 * Turns the command line into a filled SimOptions and tells the caller whether to run, show the
 * help or stop. ParseSimOptions walks the arguments once and has small parsers check the form and
 * range of a value as it is met. What depends on several options waits for CheckCombination after
 * the loop, so the order on the command line does not matter there. Settings that follow from
 * others, such as the perfect bot for --fairness, are filled in last. HumanModelFor then builds
 * the bot's model from the accepted options.
 */
#include "app/SimOptions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/FloatText.h"
#include "app/FrameTimeText.h"
#include "engine/Log.h"
#include "scenes/GameScenes.h"

namespace {

// Below this a frame moves nothing a player would see, and the bot's look-ahead, counted in
// frames, no longer fits a number.
constexpr float MinFrameTime = 1.0e-4f;

// std::from_chars takes no leading space or plus sign, and no minus for an unsigned type, so " 5",
// "+5" and "-5" fail at the first character. The end check refuses trailing text: "12x" stops
// after 12. A number too large for 64 bits comes back as an error. On false, value may still have
// been written, as with "12x", so callers must go by the result.
bool ParseWhole(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// A new decision reaching the finger later than this is not a player any more.
constexpr uint64_t MaxReactionMs = 2000;
// Beyond this one check would run for days.
constexpr uint64_t MaxSeeds = 1000000;
// What one run or one check can get through: about 19 days of game time at 60 frames a second,
// a million levels, and ten million trials (a week at about 50 ms a trial).
constexpr uint64_t MaxFrames = 100'000'000;
constexpr uint64_t MaxTrialLevels = 1'000'000;
constexpr uint64_t MaxTrials = 10'000'000;

// Splits at the first dash, so "3-7" gives 3 and 7, while "-7" has an empty first half and "1-2-3"
// leaves "2-3" as the second; ParseWhole refuses both. first and last are written only on success.
bool ParseLevelRange(std::string_view text, int& first, int& last) {
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return false;
    }
    uint64_t a = 0;
    uint64_t b = 0;
    // The order of the tests matters: b < a is ruled out before b - a, which would otherwise wrap
    // round as an unsigned number. The INT_MAX bound makes the casts below lossless. The
    // difference is one less than the number of levels, hence >=: 1-1000000 differs by 999999 and
    // passes, 1-1000001 is refused.
    if (!ParseWhole(text.substr(0, dash), a) || !ParseWhole(text.substr(dash + 1), b) || a < 1 || b < a ||
        b > static_cast<uint64_t>(INT_MAX) || b - a >= MaxTrialLevels) {
        return false;
    }
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

// A NaN would fail both comparisons, so it cannot get through as a rate.
bool ParseRate(std::string_view text, float& value) {
    return ParseFloatText(text, value) && value >= 0.0f && value <= 1.0f;
}

// Options that only mean something together.
bool CheckCombination(const SimOptions& options, bool profileGiven, bool seedsGiven) {
    using Bot = SimOptions::Bot;
    // Tested through the optional rather than its value, since --reaction-ms 0 is a valid setting.
    // When several of the human bot's options are given without that bot, the warning names just
    // one, in the order reaction, error rate, profile.
    bool reactionGiven = options.reactionMs.has_value();
    if ((reactionGiven || options.errorRate || profileGiven) && options.bot != Bot::Human) {
        Engine::Log::Warn("%s applies to the human bot only (--bot human)",
                          reactionGiven ? "--reaction-ms" : options.errorRate ? "--error-rate" : "--profile");
        return false;
    }
    if (options.bot != Bot::None && !options.inputFile.empty()) {
        Engine::Log::Warn("--bot and --input both give the pointer; choose one");
        return false;
    }
    // Looks at the bot as the user gave it. The perfect bot is put in by ParseSimOptions after
    // this check, so --fairness alone still has Bot::None here and passes, also at the test for a
    // missing bot below.
    if (options.fairness && options.bot == Bot::Human) {
        Engine::Log::Warn("--fairness decides with the perfect bot; leave out --bot human");
        return false;
    }
    if (options.fairness && !options.hasLevels) {
        Engine::Log::Warn("--fairness needs --levels A-B");
        return false;
    }
    if (options.hasLevels && !options.fairness && options.bot == Bot::None) {
        Engine::Log::Warn("--levels needs a bot to play them (--bot or --fairness)");
        return false;
    }
    if (options.trace && options.hasLevels) {
        Engine::Log::Warn("--trace follows one run; level trials print only their summary");
        return false;
    }
    // Both factors have been bounded while parsing, to a million each, so the 64-bit product is at
    // most 10^12 and cannot overflow. Levels 1-1000 with 10000 seeds make exactly ten million
    // trials and pass; one seed more is refused.
    if (options.hasLevels &&
        static_cast<uint64_t>(int64_t{options.lastLevel} - options.firstLevel + 1) * options.seeds > MaxTrials) {
        Engine::Log::Warn("--levels and --seeds ask for more than %llu trials", static_cast<unsigned long long>(MaxTrials));
        return false;
    }
    // Goes by whether the option was given, not by its value: --seeds 1 without --levels is
    // refused too, although 1 is the default.
    if (seedsGiven && !options.hasLevels) {
        Engine::Log::Warn("--seeds counts the seeds of level trials; give --levels A-B as well");
        return false;
    }
    return true;
}

// Reads the file named in options.inputFile, which must be set first. options.input is replaced
// only once no event in the script has turned out to be a key, so a refused script leaves it as it
// was.
bool ReadInputScript(SimOptions& options) {
    std::optional<InputScript> input = InputScript::FromFile(options.inputFile);
    if (!input) {
        return false;
    }
    for (const InputScript::Event& event : input->Events()) {
        if (event.kind == InputScript::Event::Kind::Key) {
            Engine::Log::Warn("input script %s: frame %llu names a key; the headless runner takes pointer events only",
                              options.inputFile.c_str(), static_cast<unsigned long long>(event.frame));
            return false;
        }
    }
    options.input = std::move(*input);
    return true;
}

}  // namespace

// Starts from the profile's parameters and changes just what was given. The overrides are
// optionals, so an explicit 0 replaces the profile's value while an option left out keeps it. The
// model takes seconds: --reaction-ms 250 becomes 0.25.
Bot::HumanModel HumanModelFor(const SimOptions& options) {
    Bot::HumanModel model = Bot::HumanModel::For(options.profile);
    if (options.reactionMs) {
        model.SetMeanReaction(static_cast<float>(*options.reactionMs) / 1000.0f);
    }
    if (options.errorRate) {
        model.slipRate = *options.errorRate;
    }
    return model;
}

// The pieces join into one string literal, so the pointer stays valid for the whole program and
// nobody frees it. Limits and defaults are typed out by hand here: changing MaxFrames,
// MinFrameTime or a default in SimOptions means changing this text, and for a limit also the
// matching refusal text in ParseSimOptions.
const char* SimUsage() {
    return "usage: rollway-sim [--scene NAME] [--seed N] [--frames N] [--dt SECONDS] [--input FILE]\n"
           "                   [--data-dir DIR] [--press-play] [--trace]\n"
           "                   [--bot perfect|human [--profile P] [--reaction-ms N] [--error-rate P]]\n"
           "                   [--levels A-B [--seeds N] [--fairness]] [--ads NETWORK:SETTINGS]... [--help]\n"
           "Runs a scene on the headless backend at a fixed frame time and prints a JSON summary.\n"
           "  --scene NAME    the scene to load (default Gameplay)\n"
           "  --seed N        the random seed, a whole number (default 1)\n"
           "  --frames N      how many frames to run, a whole number up to 100000000 (default 600)\n"
           "  --dt SECONDS    the frame time, from 0.0001 to 1, as 0.02 or 1/60 (default 1/60)\n"
           "  --input FILE    an input script of pointer events, \"FRAME down|held|up X Y\" a line\n"
           "                  (default none)\n"
           "  --data-dir DIR  the store's folder (default $ROLLWAY_DATA_DIR, else $XDG_DATA_HOME/rollway,\n"
           "                  else ~/.local/share/rollway)\n"
           "  --press-play    start the run as the play button would, once the scene is ready\n"
           "  --trace         print one line per frame before the summary\n"
           "  --bot KIND      the autoplay bot plays through the pointer, presses play and restarts\n"
           "                  after a game over: perfect, or human (default none)\n"
           "  --profile P     the human bot's player: new, regular or expert (default regular). Each sets\n"
           "                  the model's parameters: a preview time (a decision starts when the ball\n"
           "                  would meet a hazard within it); an ex-Gaussian simple reaction time (mu,\n"
           "                  sigma, tau), drawn per decision, plus a choice time of a slope per bit\n"
           "                  (log2 of the moves on offer); a timing share (where the swipe comes in\n"
           "                  the moments that work, from the end of the reaction, 0, to the latest,\n"
           "                  1); a swipe whose length and direction scatter around what was meant\n"
           "                  (length share, angle), the scatter growing as the time left to act falls\n"
           "                  below an unhurried time; see README\n"
           "  --reaction-ms N the mean simple reaction time instead of the profile's, 0 to 2000 ms\n"
           "                  (the distribution scaled to it; the choice time still adds)\n"
           "  --error-rate P  a share of swipes that also slip outright, late or too weak, 0 to 1\n"
           "                  (default 0: errors come from the scatter alone)\n"
           "  --levels A-B    level trials: each level from A to B played once per seed as a fresh run;\n"
           "                  one JSON summary of them all, level by level (needs --bot or --fairness);\n"
           "                  1 <= A <= B <= 2147483647, at most 1000000 levels\n"
           "  --seeds N       how many seeds the trials take, from --seed on, 1 to 1000000; levels\n"
           "                  times seeds at most 10000000 (default 1)\n"
           "  --fairness      the perfect bot decides whether each level can be passed; the summary\n"
           "                  names every seed and level it cannot pass, with the reason\n"
           "  --ads NETWORK:KEY=VALUE,...\n"
           "                  scripts the stand-in ad network admob or vidora (once for each); keys:\n"
           "                  load=N|never  frames until an ad asked for (vidora: each placement, from\n"
           "                                its set-up and after each show) has loaded (default never)\n"
           "                  show=N        frames a show lasts, at least 1 (default 60)\n"
           "                  end=E         how a rewarded show ends: watched, closed, failed, or for\n"
           "                                vidora error (the error callback only) or silent (no\n"
           "                                callback at all) (default watched)\n"
           "                  without --ads no ad ever loads\n"
           "  --help          print this and exit\n"
           "SIGTERM or SIGINT stops the run between frames: the store is saved, the summary of what ran\n"
           "is printed, and the exit code is 128 + the signal.\n";
}

// Values go straight into options as they are read, so after Refuse or ShowHelp it may be half
// filled; use it only after Run. options should come in with its defaults, since an option left
// out is not touched.
SimCommand ParseSimOptions(int argc, char** argv, SimOptions& options) {
    bool profileGiven = false;
    bool seedsGiven = false;
    // Holds views into argv, which outlives this call. Only option names are added, not their
    // values, so a value that repeats an earlier name does not count as a duplicate.
    std::vector<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes effect as soon as it is reached: later arguments are not looked at, but a mistake
        // before it has already led to Refuse.
        if (arg == "--help") {
            return SimCommand::ShowHelp;
        }
        // A second value would silently win over the first; --ads is given once per network.
        if (arg != "--ads" && std::find(given.begin(), given.end(), arg) != given.end()) {
            Engine::Log::Warn("%s is given twice; give it once (see --help)", argv[i]);
            return SimCommand::Refuse;
        }
        given.push_back(arg);
        if (arg == "--press-play") {
            options.pressPlay = true;
            continue;
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        if (arg == "--fairness") {
            options.fairness = true;
            continue;
        }
        // An option listed here needs its own branch in the chain below. The last branch there has
        // no test and stands for --input, so a name added only to this list would have its value
        // opened as an input script.
        bool takesValue = arg == "--scene" || arg == "--seed" || arg == "--frames" || arg == "--dt" ||
                          arg == "--input" || arg == "--data-dir" || arg == "--bot" || arg == "--reaction-ms" ||
                          arg == "--error-rate" || arg == "--profile" || arg == "--levels" || arg == "--seeds" || arg == "--ads";
        if (!takesValue) {
            Engine::Log::Warn("unknown option %s (see --help)", argv[i]);
            return SimCommand::Refuse;
        }
        if (i + 1 >= argc) {
            Engine::Log::Warn("%s needs a value (see --help)", argv[i]);
            return SimCommand::Refuse;
        }
        // From here on argv[i] is the value and argv[i - 1] the option, which the messages below
        // rely on. The next argument is taken whatever it looks like: --data-dir --trace names a
        // folder called --trace.
        std::string_view value = argv[++i];
        // Branches set understood and expected for the shared refusal after the chain. The loop
        // makes them afresh for each option, so no text carries over from the one before.
        bool understood = true;
        std::string expected;
        if (arg == "--scene") {
            options.scene = std::string(value);
            understood = IsGameScene(value);
            expected = "the name of a scene (" + GameSceneNames() + ")";
        } else if (arg == "--seed") {
            understood = ParseWhole(value, options.seed);
            expected = "a whole number";
        } else if (arg == "--frames") {
            understood = ParseWhole(value, options.frames) && options.frames <= MaxFrames;
            expected = "a whole number of frames up to 100000000";
        } else if (arg == "--dt") {
            // MinFrameTime is checked separately, after ParseFrameTime has accepted the text: 1/60
            // passes, while 0.00005 is refused.
            understood = ParseFrameTime(value, options.frameTime) && options.frameTime >= MinFrameTime;
            expected = "seconds from 0.0001 to 1";
        } else if (arg == "--bot") {
            understood = value == "perfect" || value == "human";
            // Anything but "human" lands on Perfect here, misspellings included, but those have
            // understood false and are refused before the bot is used.
            options.bot = value == "human" ? SimOptions::Bot::Human : SimOptions::Bot::Perfect;
            expected = "perfect or human";
        } else if (arg == "--reaction-ms") {
            uint64_t ms = 0;
            understood = ParseWhole(value, ms) && ms <= MaxReactionMs;
            options.reactionMs = ms;
            expected = "whole milliseconds from 0 to 2000";
        } else if (arg == "--error-rate") {
            float rate = 0.0f;
            understood = ParseRate(value, rate);
            options.errorRate = rate;
            expected = "a share from 0 to 1";
        } else if (arg == "--profile") {
            // The view becomes a std::string to get a terminated C string; the temporary lives
            // until the call has returned. profileGiven is kept because the default profile is
            // Regular, so the value alone cannot show that --profile regular was given.
            understood = Bot::ParseProfile(std::string(value).c_str(), options.profile);
            profileGiven = true;
            expected = "new, regular or expert";
        } else if (arg == "--levels") {
            understood = ParseLevelRange(value, options.firstLevel, options.lastLevel);
            options.hasLevels = true;
            expected = "a range of levels A-B with 1 <= A <= B <= 2147483647, at most 1000000 levels";
        } else if (arg == "--seeds") {
            understood = ParseWhole(value, options.seeds) && options.seeds >= 1 && options.seeds <= MaxSeeds;
            seedsGiven = true;
            expected = "a whole number of seeds from 1 to 1000000";
        } else if (arg == "--ads") {
            // Here expected receives the reason from ParseSimAds instead of a fixed text, so this
            // branch words its own warning. A second --ads writes into the same options.ads.
            understood = ParseSimAds(value, options.ads, expected);
            if (!understood) {
                Engine::Log::Warn("--ads takes NETWORK:KEY=VALUE,... (%s), not \"%s\"", expected.c_str(), argv[i]);
                return SimCommand::Refuse;
            }
        } else if (arg == "--data-dir") {
            options.dataFolder = std::string(value);
            // An empty value would look the same as leaving the option out, as dataFolder is empty
            // by default.
            understood = !value.empty();
            expected = "a folder";
        } else {
            options.inputFile = std::string(value);
            // Refuses directly: expected is not set in this branch, so the shared message below
            // would have nothing to say.
            if (!ReadInputScript(options)) {
                return SimCommand::Refuse;
            }
        }
        if (!understood) {
            // For --seeds 0 this reads: --seeds takes a whole number of seeds from 1 to 1000000,
            // not "0".
            Engine::Log::Warn("%s takes %s, not \"%s\"", argv[i - 1], expected.c_str(), argv[i]);
            return SimCommand::Refuse;
        }
    }
    // Has to come before the two settings below. With the perfect bot already filled in,
    // --fairness would hide a --bot human that must be refused.
    if (!CheckCombination(options, profileGiven, seedsGiven)) {
        return SimCommand::Refuse;
    }
    if (options.fairness) {
        options.bot = SimOptions::Bot::Perfect;
    }
    // Follows the fairness step so that a bot chosen there presses play as well.
    if (options.bot != SimOptions::Bot::None) {
        options.pressPlay = true;
    }
    return SimCommand::Run;
}
