#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/LevelTrials.h"
#include "bot/HumanModel.h"
#include "tests/TestSupport.h"

namespace {

using Bot::HumanModel;
using Bot::Profile;

constexpr int Draws = 20000;

struct Moments {
    float mean;
    float median;
};

Moments ReactionMoments(const HumanModel& model, int choices) {
    std::mt19937_64 dice(5);
    std::vector<float> draws;
    for (int i = 0; i < Draws; ++i) {
        draws.push_back(model.DrawReaction(choices, dice));
    }
    float sum = 0.0f;
    for (float d : draws) {
        sum += d;
    }
    std::nth_element(draws.begin(), draws.begin() + Draws / 2, draws.end());
    return {sum / Draws, draws[Draws / 2]};
}

// A simple reaction has the profile's mean, the tail puts the mean above the median, and
// every doubling of the moves on offer adds one slope of choice time.
TEST(HumanModelTest, ReactionTimesAreSkewedAndGrowWithTheChoice) {
    HumanModel model = HumanModel::For(Profile::Regular);
    Moments simple = ReactionMoments(model, 1);
    EXPECT_NEAR(simple.mean, model.MeanReaction(), 0.005f);
    // The regular tail puts the mean about 10 ms above the median; half of that is beyond chance.
    EXPECT_GT(simple.mean, simple.median + 0.005f);
    Moments two = ReactionMoments(model, 2);
    Moments three = ReactionMoments(model, 3);
    EXPECT_NEAR(two.mean - simple.mean, model.choiceSlope, 0.005f);
    EXPECT_GT(three.mean, two.mean);
}

// --reaction-ms sets the mean of a simple reaction; 0 means no wait at all.
TEST(HumanModelTest, TheMeanReactionCanBeSetAndZeroMeansAtOnce) {
    for (float seconds : {0.15f, 0.4f}) {
        SCOPED_TRACE(seconds);
        HumanModel model = HumanModel::For(Profile::NewPlayer);
        model.SetMeanReaction(seconds);
        EXPECT_NEAR(model.MeanReaction(), seconds, 1e-5f);
        EXPECT_NEAR(ReactionMoments(model, 1).mean, seconds, 0.006f);
    }
    HumanModel instant = HumanModel::For(Profile::Regular);
    instant.SetMeanReaction(0.0f);
    std::mt19937_64 dice(1);
    EXPECT_EQ(instant.DrawReaction(1, dice), 0.0f);
}

float LengthSpread(const HumanModel& model, float seconds) {
    std::mt19937_64 dice(9);
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < Draws; ++i) {
        Engine::Vec2 swipe = model.Scatter({0.0f, 2.0f}, seconds, dice);
        double length = std::sqrt(swipe.x * swipe.x + swipe.y * swipe.y) / 2.0;
        sum += length;
        squares += length * length;
    }
    double mean = sum / Draws;
    return static_cast<float>(std::sqrt(squares / Draws - mean * mean));
}

// Unhurried, a swipe scatters by the profile's share; with less time left it scatters more,
// in proportion, up to the cap.
TEST(HumanModelTest, SwipesScatterMoreWhenTimeIsShort) {
    HumanModel model = HumanModel::For(Profile::Regular);
    EXPECT_EQ(model.Hurry(model.unhurriedSeconds * 2.0f), 1.0f);
    EXPECT_NEAR(model.Hurry(model.unhurriedSeconds / 2.0f), 2.0f, 1e-5f);
    EXPECT_EQ(model.Hurry(0.0f), HumanModel::MaxHurry);
    float calm = LengthSpread(model, 1.0f);
    float rushed = LengthSpread(model, model.unhurriedSeconds / 2.0f);
    EXPECT_NEAR(calm, model.lengthScatter, 0.01f);
    EXPECT_NEAR(rushed, 2.0f * model.lengthScatter, 0.02f);
}

// Practice makes every part of the model better, step by step.
TEST(HumanModelTest, TheProfilesImproveFromNewToExpert) {
    HumanModel profiles[] = {HumanModel::For(Profile::NewPlayer), HumanModel::For(Profile::Regular),
                             HumanModel::For(Profile::Expert)};
    for (int i = 0; i + 1 < 3; ++i) {
        SCOPED_TRACE(Bot::ProfileName(static_cast<Profile>(i)));
        const HumanModel& worse = profiles[i];
        const HumanModel& better = profiles[i + 1];
        EXPECT_GT(worse.MeanReaction(), better.MeanReaction());
        EXPECT_GT(worse.choiceSlope, better.choiceSlope);
        EXPECT_GT(worse.lengthScatter, better.lengthScatter);
        EXPECT_GT(worse.angleScatter, better.angleScatter);
        EXPECT_GT(worse.unhurriedSeconds, better.unhurriedSeconds);
    }
    Profile parsed = Profile::Regular;
    EXPECT_TRUE(Bot::ParseProfile("expert", parsed));
    EXPECT_EQ(parsed, Profile::Expert);
    EXPECT_FALSE(Bot::ParseProfile("Expert", parsed));
}

int PassedBy(Profile profile, int level, uint64_t seeds, const std::string& folder,
             std::optional<uint64_t> reactionMs = std::nullopt) {
    SimOptions options;
    options.bot = SimOptions::Bot::Human;
    options.profile = profile;
    options.reactionMs = reactionMs;
    options.hasLevels = true;
    options.firstLevel = level;
    options.lastLevel = level;
    options.seeds = seeds;
    options.dataFolder = folder;
    return RunLevelTrials(options).passed;
}

// On a fast band the expert passes clearly more levels than the new player, on the same
// layouts: the model, not the dice, tells the players apart.
TEST(HumanModelTest, TheExpertPassesMoreThanTheNewPlayer) {
    TempFolder folder;
    int fresh = PassedBy(Profile::NewPlayer, 21, 24, folder.Path());
    int expert = PassedBy(Profile::Expert, 21, 24, folder.Path());
    EXPECT_GE(expert, fresh + 6) << "new " << fresh << ", expert " << expert << " of 24";
}

// The swipe comes once the reaction is over, not at the last moment that works: a later
// reaction leaves less time to act, and the same layouts are passed less often.
TEST(HumanModelTest, ALaterReactionPassesFewerLevels) {
    constexpr uint64_t Seeds = 20;
    const uint64_t reactionsMs[] = {150, 450, 750};
    TempFolder folder;
    std::vector<int> passed;
    for (uint64_t ms : reactionsMs) {
        passed.push_back(PassedBy(Profile::Regular, 11, Seeds, folder.Path(), ms));
    }
    std::string table = std::to_string(passed[0]) + ", " + std::to_string(passed[1]) + ", " +
                        std::to_string(passed[2]) + " of " + std::to_string(Seeds);
    EXPECT_GT(passed[0], passed[1]) << table;
    EXPECT_GT(passed[1], passed[2]) << table;
    EXPECT_GE(passed[0], passed[2] + 6) << table;
}

}  // namespace
