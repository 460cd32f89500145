#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "scenes/GameplayTuning.h"
#include "tests/ColourScience.h"

namespace {

// The bands as the track and the obstacles read them: nothing they would index empty,
// no speed that never ends a slide, chances within 0..1, and no level left without a band.
TEST(GameplayTuningTest, TheBandsCoverEveryLevelAndGiveTheTrackWhatItNeeds) {
    std::vector<LevelData> bands = GameplayLevelBands();
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().MinLevelNumber, 1);
    EXPECT_EQ(bands.back().MaxLevelNumber, INT_MAX);
    float previousSpeed = 0.0f;
    for (size_t i = 0; i < bands.size(); ++i) {
        const LevelData& band = bands[i];
        SCOPED_TRACE(band.MinLevelNumber);
        if (i > 0) {
            EXPECT_EQ(band.MinLevelNumber, bands[i - 1].MaxLevelNumber) << "no hole, no overlap";
        }
        ASSERT_TRUE(band.GroundColors && !band.GroundColors->empty());
        ASSERT_TRUE(band.ObstacleColors && !band.ObstacleColors->empty());
        const ObstacleData& obstacles = band.ObstacleData;
        if (obstacles.MovingObstacleFrequency > 0.0f) {
            ASSERT_TRUE(band.ObstacleMovingTypes && !band.ObstacleMovingTypes->empty());
            EXPECT_GT(obstacles.MinObstacleMovingSpeed, 0.0f);
        }
        EXPECT_LE(obstacles.MinObstacleMovingSpeed, obstacles.MaxObstacleMovingSpeed);
        EXPECT_LE(obstacles.MinObstacleZScale, obstacles.MaxObstacleZScale);
        EXPECT_GT(band.MaxPlatformNumber, 3) << "more than the empty start platforms";
        for (float chance : {band.CoinFrequency, band.MagnetFrequency, obstacles.ObstacleFrequency,
                             obstacles.MovingObstacleFrequency, band.PlatformSpaceData.SpacingPlatformFrequency}) {
            EXPECT_GE(chance, 0.0f);
            EXPECT_LE(chance, 1.0f);
        }
        EXPECT_GE(band.MinBallSpeed, previousSpeed) << "the game never slows down";
        previousSpeed = band.MinBallSpeed;
    }
    // The last band is open-ended: the last level a level counter can reach is played too.
    EXPECT_TRUE(bands.back().Covers(INT_MAX));
    EXPECT_FALSE(bands.front().Covers(0));
    // Early levels teach: the first band's obstacles stand still.
    EXPECT_EQ(bands.front().ObstacleData.MovingObstacleFrequency, 0.0f);
    EXPECT_GT(bands.front().CoinFrequency, bands.front().ObstacleData.ObstacleFrequency);
}

// A glance tells an obstacle from the things to collect: every band's obstacle colours stay
// far from the magnets' red and the coins' gold, and those two from each other, also as
// red-green-blind players see them.
TEST(GameplayTuningTest, NoBandsObstacleLooksLikeACoinOrAMagnetToAnyEye) {
    using ColourScience::Vision;
    constexpr float ApartFromItems = 40.0f;
    constexpr float CoinFromMagnet = 30.0f;
    for (Vision vision : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
        SCOPED_TRACE(ColourScience::VisionName(vision));
        EXPECT_GE(ColourScience::DeltaE(CoinGold, MagnetRed, vision), CoinFromMagnet);
        for (const LevelData& band : GameplayLevelBands()) {
            SCOPED_TRACE(band.MinLevelNumber);
            for (const Engine::Rgba& colour : *band.ObstacleColors) {
                SCOPED_TRACE(testing::Message() << colour.r << " " << colour.g << " " << colour.b);
                EXPECT_GE(ColourScience::DeltaE(colour, MagnetRed, vision), ApartFromItems) << "magnet red";
                EXPECT_GE(ColourScience::DeltaE(colour, CoinGold, vision), ApartFromItems) << "coin gold";
            }
        }
    }
}

// Past the expert band the game keeps getting harder, never easier, up to the open-ended
// ceiling: each band at least as fast, dense, sliding and gappy as the one before.
TEST(GameplayTuningTest, LaterBandsNeverGetEasierUpToTheCeiling) {
    std::vector<LevelData> bands = GameplayLevelBands();
    size_t firstLate = 0;
    while (firstLate < bands.size() && bands[firstLate].MinLevelNumber < 41) {
        ++firstLate;
    }
    ASSERT_GT(bands.size(), firstLate + 1) << "more than one band past level 41";
    for (size_t i = firstLate + 1; i < bands.size(); ++i) {
        const LevelData& was = bands[i - 1];
        const LevelData& now = bands[i];
        SCOPED_TRACE(now.MinLevelNumber);
        EXPECT_GT(now.MaxBallSpeed, was.MaxBallSpeed);
        EXPECT_LE(now.BallTurnTime, was.BallTurnTime);
        EXPECT_GT(now.ObstacleData.ObstacleFrequency, was.ObstacleData.ObstacleFrequency);
        EXPECT_GT(now.ObstacleData.MovingObstacleFrequency, was.ObstacleData.MovingObstacleFrequency);
        EXPECT_GT(now.PlatformSpaceData.SpacingPlatformFrequency, was.PlatformSpaceData.SpacingPlatformFrequency);
        EXPECT_GE(now.PlatformSpaceData.MaxPlatformSpace, was.PlatformSpaceData.MaxPlatformSpace);
    }
}

// Checkpoints rise level by level, start with the ones a new player meets first, and keep
// coming through the ceiling band, so the late game is never one long span.
TEST(GameplayTuningTest, CheckpointsRiseAndKeepComingInTheCeilingBand) {
    std::vector<int> checkpoints = GameplayCheckpointLevels();
    ASSERT_GE(checkpoints.size(), 3u);
    EXPECT_EQ(checkpoints[0], 3);
    EXPECT_EQ(checkpoints[1], 6);
    EXPECT_EQ(checkpoints[2], 11);
    for (size_t i = 1; i < checkpoints.size(); ++i) {
        EXPECT_GT(checkpoints[i], checkpoints[i - 1]);
    }
    int ceiling = GameplayLevelBands().back().MinLevelNumber;
    int inCeiling = static_cast<int>(std::count_if(checkpoints.begin(), checkpoints.end(),
                                                   [&](int level) { return level >= ceiling && level < ceiling + 20; }));
    EXPECT_EQ(inCeiling, 20);
}

}  // namespace
