#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/LevelTrials.h"
#include "flow/GameManager.h"
#include "scenes/GameplayTuning.h"
#include "tests/TestSupport.h"

namespace {

SimOptions FairnessOver(int firstLevel, int lastLevel, uint64_t seeds, const std::string& folder) {
    SimOptions options;
    options.fairness = true;
    options.bot = SimOptions::Bot::Perfect;
    options.hasLevels = true;
    options.firstLevel = firstLevel;
    options.lastLevel = lastLevel;
    options.seeds = seeds;
    options.dataFolder = folder;
    return options;
}

// The first level of each shipped band, for a few seeds: CI catches a band that breaks it.
TEST(FairnessTest, TheShippedBandsGiveLevelsTheBotPasses) {
    TempFolder folder;
    for (const LevelData& band : GameplayLevelBands()) {
        SCOPED_TRACE("band from level " + std::to_string(band.MinLevelNumber));
        SimOptions options = FairnessOver(band.MinLevelNumber, band.MinLevelNumber, 2, folder.Path());
        LevelTrialsReport report = RunLevelTrials(options);
        EXPECT_EQ(report.trials, 2);
        EXPECT_EQ(report.passed, 2) << report.ToJson(options);
        EXPECT_TRUE(report.failures.empty());
    }
}

// Layouts the fast bands once dealt that no one could pass: a row of obstacles over all three
// lanes, and an obstacle at the end of a platform before a gap.
TEST(FairnessTest, TheFastBandsLayoutsThatOnceHadNoWayThroughNowHaveOne) {
    struct Case {
        int level;
        uint64_t seed;
    };
    const Case cases[] = {{41, 247}, {41, 638}, {141, 114}, {141, 549}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", seed " + std::to_string(c.seed));
        SimOptions options = FairnessOver(c.level, c.level, 1, folder.Path());
        options.seed = c.seed;
        LevelTrialsReport report = RunLevelTrials(options);
        EXPECT_EQ(report.passed, 1) << report.ToJson(options);
    }
}

// The open-ended last band reaches the last level there is, and the range ending there is
// counted without overflow; each level played has its tally and no other level has one.
TEST(FairnessTest, TheLastLevelsThereAreArePassableToo) {
    TempFolder folder;
    SimOptions options = FairnessOver(INT_MAX - 1, INT_MAX, 1, folder.Path());
    LevelTrialsReport report = RunLevelTrials(options);
    EXPECT_EQ(report.trials, 2);
    EXPECT_EQ(report.passed, 2) << report.ToJson(options);
    ASSERT_EQ(report.levels.size(), 2u);
    EXPECT_EQ(report.levels[0].level, INT_MAX - 1);
    EXPECT_EQ(report.levels[1].level, INT_MAX);
}

// Bands that deal levels no one can pass are found, with the seed, the level and why.
TEST(FairnessTest, AnUnfairBandIsFoundWithTheSeedTheLevelAndTheReason) {
    struct Case {
        const char* name;
        void (*spoil)(LevelData&);
        const char* cause;
        const char* reason;
    };
    const Case cases[] = {
        {"every lane blocked by obstacles too long to jump over, after every gap",
         [](LevelData& band) {
             band.ObstacleData.ObstacleFrequency = 1.0f;
             band.ObstacleData.MinObstacleZScale = 14.0f;
             band.ObstacleData.MaxObstacleZScale = 14.0f;
             band.PlatformSpaceData = {3.0f, 3.0f, 1.0f};
         },
         "obstacle", "of the 3 lanes"},
        {"gaps longer than the highest jump carries the ball",
         [](LevelData& band) { band.PlatformSpaceData = {40.0f, 40.0f, 1.0f}; }, "fall",
         "longer than the highest jump carries the ball"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData band = SteadyPracticeBand(20, 0.0f);
        band.CoinFrequency = 0.0f;
        band.MagnetFrequency = 0.0f;
        c.spoil(band);
        SimOptions options = FairnessOver(3, 3, 1, folder.Path());
        options.seed = 7;
        LevelTrialsReport report =
            RunLevelTrials(options, {}, [band](GameManager& manager) { manager.levelsData = {band}; });
        ASSERT_EQ(report.trials, 1);
        EXPECT_EQ(report.passed, 0);
        ASSERT_EQ(report.failures.size(), 1u);
        const LevelTrial& first = report.failures.front();
        EXPECT_EQ(first.seed, 7u);
        EXPECT_EQ(first.level, 3);
        EXPECT_EQ(first.cause, c.cause);
        EXPECT_NE(first.reason.find(c.reason), std::string::npos) << first.reason;
        std::string json = report.ToJson(options);
        EXPECT_NE(json.find("\"unpassable\": [{\"seed\": 7, \"level\": 3, \"cause\": \"" + std::string(c.cause)),
                  std::string::npos)
            << json;
    }
}

// A trial is a fresh run of its level: the same seed and level give the same trial wherever it
// comes in a batch.
TEST(FairnessTest, ATrialDoesNotDependOnTheTrialsBeforeIt) {
    TempFolder folder;
    SimOptions alone = FairnessOver(7, 7, 1, folder.Path());
    alone.seed = 3;
    SimOptions batch = FairnessOver(5, 7, 2, folder.Path());
    batch.seed = 2;
    std::vector<LevelTrial> seen;
    RunLevelTrials(batch, [&seen](const LevelTrial& trial) { seen.push_back(trial); });
    LevelTrial later;
    for (const LevelTrial& trial : seen) {
        if (trial.seed == 3 && trial.level == 7) {
            later = trial;
        }
    }
    std::vector<LevelTrial> single;
    RunLevelTrials(alone, [&single](const LevelTrial& trial) { single.push_back(trial); });
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(later.level, 7);
    EXPECT_EQ(single[0].frames, later.frames);
    EXPECT_EQ(single[0].coins, later.coins);
    EXPECT_EQ(single[0].passed, later.passed);
}

// A stop asked for mid-batch (rollway-sim's SIGTERM) ends the batch between frames: the trial
// under way has no verdict and is left out, the ones played are all reported.
TEST(FairnessTest, AStopLeavesOutTheTrialUnderWayAndReportsTheTrialsPlayed) {
    TempFolder folder;
    SimOptions options = FairnessOver(1, 3, 2, folder.Path());
    std::vector<LevelTrial> seen;
    int framesAfterFirst = 0;
    LevelTrialsReport report = RunLevelTrials(
        options, [&seen](const LevelTrial& trial) { seen.push_back(trial); }, {},
        [&seen, &framesAfterFirst] { return !seen.empty() && ++framesAfterFirst > 30; });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(report.trials, 1);
    EXPECT_EQ(report.passed, seen[0].passed ? 1 : 0);
    // A tally is kept only for a level played: the one stopped 30 frames in has none.
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_EQ(report.levels[0].level, 1);
    EXPECT_EQ(report.levels[0].trials, 1);
    EXPECT_TRUE(report.failures.empty());
}

}  // namespace
