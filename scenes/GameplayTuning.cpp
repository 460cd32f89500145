#include "scenes/GameplayTuning.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <numeric>

namespace {

using Colors = std::vector<Engine::Rgba>;

// Beyond this, progress is stored at the last checkpoint only; few players get that far.
constexpr int LastCheckpointLevel = 1000;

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
    using Curves = std::vector<LerpType>;
    auto colors = [](Colors list) { return std::make_shared<const Colors>(std::move(list)); };
    auto curves = [](Curves list) { return std::make_shared<const Curves>(std::move(list)); };
    // Grounds darker and more saturated than the pale sky, obstacles bright against their
    // ground; each pair of bands shares a palette. Obstacles stay on the blue side, pink or
    // pale: orange, lime and red would read as a coin or a magnet, to red-green-blind eyes
    // above all.
    auto calmGround = colors({{0.16f, 0.44f, 0.52f, 1}, {0.20f, 0.46f, 0.30f, 1}});
    auto calmObstacles = colors({{0.78f, 0.60f, 1.00f, 1}, {0.30f, 0.95f, 0.70f, 1}});
    auto warmGround = colors({{0.52f, 0.28f, 0.22f, 1}, {0.40f, 0.24f, 0.44f, 1}});
    auto warmObstacles = colors({{0.20f, 0.88f, 0.96f, 1}, {1.00f, 0.30f, 0.70f, 1}});
    auto duskGround = colors({{0.20f, 0.20f, 0.40f, 1}, {0.16f, 0.27f, 0.35f, 1}});
    auto duskObstacles = colors({{0.45f, 0.80f, 1.00f, 1}, {1.00f, 0.62f, 1.00f, 1}});
    auto still = curves({});
    auto gentle = curves({LerpType::Liner, LerpType::EaseInOutQuad});
    auto smooth = curves({LerpType::Liner, LerpType::EaseInOutQuad, LerpType::EaseInOutCubic, LerpType::EaseOutQuad});
    auto sharp = curves({LerpType::EaseInOutCubic, LerpType::EaseOutQuart, LerpType::EaseInOutQuint,
                         LerpType::EaseInQuart});
    auto wild = curves({LerpType::EaseInOutQuart, LerpType::EaseOutQuint, LerpType::EaseInElastic,
                        LerpType::EaseOutElastic, LerpType::EaseInOutElastic});

    struct Row {
        Band band;
        std::shared_ptr<const Colors> ground;
        std::shared_ptr<const Colors> obstacles;
        std::shared_ptr<const Curves> curves;
    };
    // Columns: levels [min, max); ball speed min, max; side-step seconds; platforms [min, max);
    // coin, magnet and obstacle chances (per lane of a platform with content); sliding chance;
    // sliding speed min, max; obstacle length scale min, max; gap chance; gap length min, max.
    // Each band starts where the one before ends; the last is open-ended.
    const Row rows[] = {
        // First steps: slow, short, a few still obstacles, plenty of coins and rare short gaps;
        // learn to swipe.
        {{1, 3, 8.0f, 9.0f, 0.20f, 12, 15, 0.50f, 0.03f, 0.12f, 0.00f, 1.5f, 1.5f, 1.0f, 1.0f, 0.10f, 2.0f, 3.0f},
         calmGround, calmObstacles, still},
        // Warming up: a little faster, more gaps and the first slow sliding obstacles.
        {{3, 6, 9.0f, 10.0f, 0.18f, 15, 19, 0.40f, 0.03f, 0.20f, 0.10f, 1.5f, 2.0f, 1.0f, 1.2f, 0.20f, 2.5f, 4.0f},
         calmGround, calmObstacles, gentle},
        // Getting serious: longer levels, a quarter of the obstacles slide.
        {{6, 11, 10.0f, 12.0f, 0.17f, 18, 23, 0.35f, 0.04f, 0.26f, 0.25f, 2.0f, 3.0f, 1.0f, 1.5f, 0.25f, 3.0f, 5.0f},
         warmGround, warmObstacles, smooth},
        // Fast hands: quicker ball and steps, longer obstacles sliding on sharper curves, wider gaps.
        {{11, 21, 12.0f, 14.0f, 0.15f, 22, 28, 0.30f, 0.04f, 0.32f, 0.35f, 2.5f, 3.5f, 1.2f, 1.8f, 0.30f, 3.5f, 5.5f},
         warmGround, warmObstacles, sharp},
        // Expert: nearly half the obstacles slide, some on springy curves, between wide gaps.
        {{21, 41, 14.0f, 16.0f, 0.14f, 26, 33, 0.26f, 0.05f, 0.38f, 0.45f, 3.0f, 4.0f, 1.2f, 2.0f, 0.35f, 4.0f, 6.0f},
         duskGround, duskObstacles, wild},
        // Past expert a platform goes by in under a third of a second, so each keeps a lane free
        // (see GameManager::TrackIsTight): the other two are filled the more densely for it, or
        // level 41 would be easier than level 40. From there the difficulty keeps creeping up, a
        // step every twenty levels: a little faster, denser, more sliding and more gaps.
        {{41, 61, 16.0f, 18.0f, 0.13f, 30, 38, 0.22f, 0.05f, 0.57f, 0.55f, 3.5f, 4.5f, 1.4f, 2.2f, 0.40f, 4.5f, 6.5f},
         duskGround, duskObstacles, wild},
        {{61, 81, 16.5f, 18.5f, 0.13f, 31, 39, 0.22f, 0.05f, 0.58f, 0.58f, 3.6f, 4.6f, 1.4f, 2.3f, 0.42f, 4.6f, 6.7f},
         duskGround, duskObstacles, wild},
        {{81, 101, 17.0f, 19.0f, 0.125f, 32, 40, 0.21f, 0.05f, 0.60f, 0.61f, 3.7f, 4.7f, 1.5f, 2.4f, 0.44f, 4.7f, 6.9f},
         duskGround, duskObstacles, wild},
        {{101, 121, 17.5f, 19.5f, 0.125f, 33, 41, 0.21f, 0.05f, 0.66f, 0.64f, 3.8f, 4.8f, 1.5f, 2.5f, 0.46f, 4.8f, 7.1f},
         duskGround, duskObstacles, wild},
        {{121, 141, 18.0f, 20.0f, 0.12f, 34, 42, 0.20f, 0.05f, 0.67f, 0.67f, 3.9f, 4.9f, 1.6f, 2.6f, 0.48f, 4.9f, 7.3f},
         duskGround, duskObstacles, wild},
        // Endless: the ceiling; every later level plays like this.
        {{141, INT_MAX, 18.5f, 20.5f, 0.12f, 35, 43, 0.20f, 0.05f, 0.69f, 0.70f, 4.0f, 5.0f, 1.6f, 2.7f, 0.50f, 5.0f, 7.3f},
         duskGround, duskObstacles, wild},
    };
    std::vector<LevelData> result;
    for (const Row& row : rows) {
        result.push_back(MakeBand(row.band, row.ground, row.obstacles, row.curves));
    }
    return result;
}

std::vector<int> GameplayCheckpointLevels() {
    // Spaced so a regular player clears a checkpoint's span in a handful of tries
    // (docs/balance.md measures it): from level 11 the spans are two levels, from 21 one.
    // Made at every load: sized once, then every level from 21 on in one pass.
    constexpr int Early[] = {3, 6, 11, 13, 15, 17, 19};
    constexpr int FirstEveryLevel = 21;
    std::vector<int> levels(std::size(Early) + static_cast<size_t>(LastCheckpointLevel - FirstEveryLevel + 1));
    auto afterEarly = std::copy(std::begin(Early), std::end(Early), levels.begin());
    std::iota(afterEarly, levels.end(), FirstEveryLevel);
    return levels;
}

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
