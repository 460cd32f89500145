#include "scenes/GameplayTuning.h"

#include <climits>
#include <memory>

namespace {

using Colors = std::vector<Engine::Rgba>;

struct Band {
    int minLevel;
    int maxLevel;
    float minSpeed;
    float maxSpeed;
    float turnTime;
    int minPlatforms;
    int maxPlatforms;
    float coins;
    float magnets;
    float obstacles;
    float movingObstacles;
    float minObstacleSpeed;
    float maxObstacleSpeed;
    float minObstacleScale;
    float maxObstacleScale;
    float gaps;
    float minGap;
    float maxGap;
};

LevelData MakeBand(const Band& b, std::shared_ptr<const Colors> ground, std::shared_ptr<const Colors> obstacles,
                   std::shared_ptr<const std::vector<LerpType>> curves) {
    LevelData data;
    data.MinLevelNumber = b.minLevel;
    data.MaxLevelNumber = b.maxLevel;
    data.MinBallSpeed = b.minSpeed;
    data.MaxBallSpeed = b.maxSpeed;
    data.BallTurnTime = b.turnTime;
    data.MinPlatformNumber = b.minPlatforms;
    data.MaxPlatformNumber = b.maxPlatforms;
    data.CoinFrequency = b.coins;
    data.MagnetFrequency = b.magnets;
    data.ObstacleData = {b.minObstacleScale, b.maxObstacleScale, b.obstacles,
                         b.minObstacleSpeed, b.maxObstacleSpeed, b.movingObstacles};
    data.PlatformSpaceData = {b.minGap, b.maxGap, b.gaps};
    data.GroundColors = std::move(ground);
    data.ObstacleColors = std::move(obstacles);
    data.ObstacleMovingTypes = std::move(curves);
    return data;
}

}  // namespace

std::vector<LevelData> GameplayLevelBands() {
    auto calmGround = std::make_shared<const Colors>(Colors{{0.55f, 0.80f, 0.95f, 1}, {0.62f, 0.88f, 0.70f, 1}});
    auto warmGround = std::make_shared<const Colors>(Colors{{0.98f, 0.80f, 0.55f, 1}, {0.95f, 0.67f, 0.72f, 1}});
    auto duskGround = std::make_shared<const Colors>(Colors{{0.60f, 0.55f, 0.90f, 1}, {0.45f, 0.70f, 0.85f, 1}});
    auto softObstacles = std::make_shared<const Colors>(Colors{{0.95f, 0.35f, 0.35f, 1}, {0.98f, 0.55f, 0.20f, 1}});
    auto hardObstacles = std::make_shared<const Colors>(Colors{{0.85f, 0.15f, 0.40f, 1}, {0.30f, 0.20f, 0.45f, 1}});
    auto gentleCurves = std::make_shared<const std::vector<LerpType>>(
        std::vector<LerpType>{LerpType::Liner, LerpType::EaseInOutQuad});
    auto sharpCurves = std::make_shared<const std::vector<LerpType>>(std::vector<LerpType>{
        LerpType::EaseInOutCubic, LerpType::EaseOutQuart, LerpType::EaseInOutQuint, LerpType::EaseOutElastic});

    // Each band starts where the one before ends; the last is open-ended.
    const Band bands[] = {
        // First steps: slow, short, few still obstacles and rare short gaps; learn to swipe.
        {1, 3, 8.0f, 9.0f, 0.20f, 12, 15, 0.30f, 0.02f, 0.15f, 0.00f, 1.5f, 2.0f, 1.0f, 1.0f, 0.10f, 2.0f, 3.0f},
        // Warming up: a little faster, the first sliding obstacles and more gaps.
        {3, 6, 9.0f, 10.0f, 0.18f, 15, 19, 0.30f, 0.03f, 0.25f, 0.10f, 1.5f, 2.5f, 1.0f, 1.2f, 0.20f, 2.5f, 4.0f},
        // Getting serious: longer levels, a quarter of the obstacles slide.
        {6, 11, 10.0f, 12.0f, 0.17f, 18, 23, 0.28f, 0.03f, 0.30f, 0.25f, 2.0f, 3.0f, 1.0f, 1.5f, 0.25f, 3.0f, 5.0f},
        // Fast hands: quicker ball and steps, longer obstacles, wider gaps.
        {11, 21, 12.0f, 14.0f, 0.15f, 22, 28, 0.25f, 0.04f, 0.35f, 0.35f, 2.5f, 3.5f, 1.2f, 1.8f, 0.30f, 3.5f, 5.5f},
        // Expert: nearly half the obstacles slide on sharp curves.
        {21, 41, 14.0f, 16.0f, 0.14f, 26, 33, 0.22f, 0.04f, 0.40f, 0.45f, 3.0f, 4.0f, 1.2f, 2.0f, 0.35f, 4.0f, 6.0f},
        // Endless: the ceiling; every later level plays like this.
        {41, INT_MAX, 16.0f, 18.0f, 0.13f, 30, 38, 0.20f, 0.05f, 0.45f, 0.55f, 3.5f, 4.5f, 1.4f, 2.2f, 0.40f, 4.5f, 6.5f},
    };
    std::vector<LevelData> result;
    for (size_t i = 0; i < std::size(bands); ++i) {
        auto ground = i < 2 ? calmGround : (i < 4 ? warmGround : duskGround);
        auto obstacles = i < 3 ? softObstacles : hardObstacles;
        auto curves = i < 3 ? gentleCurves : sharpCurves;
        result.push_back(MakeBand(bands[i], ground, obstacles, curves));
    }
    return result;
}

std::vector<int> GameplayCheckpointLevels() { return {3, 6, 11, 16, 21, 31, 41, 51, 61, 81, 101}; }

LevelData SteadyPracticeBand(int platforms, float gapChance) {
    LevelData band;
    band.MinLevelNumber = 1;
    band.MaxLevelNumber = INT_MAX;
    band.MinBallSpeed = 10.0f;
    band.MaxBallSpeed = 10.0f;
    band.BallTurnTime = 0.2f;
    band.MinPlatformNumber = platforms;
    band.MaxPlatformNumber = platforms;
    band.CoinFrequency = 0.3f;
    band.MagnetFrequency = 0.03f;
    band.ObstacleData = {1.0f, 1.0f, 0.0f, 1.5f, 2.0f, 0.0f};
    band.PlatformSpaceData = {3.0f, 3.0f, gapChance};
    band.GroundColors = std::make_shared<const Colors>(Colors{{0.1f, 0.2f, 0.3f, 1}});
    band.ObstacleColors = std::make_shared<const Colors>(Colors{{0.4f, 0.5f, 0.6f, 1}});
    return band;
}
