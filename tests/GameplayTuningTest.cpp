#include <gtest/gtest.h>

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

}  // namespace
