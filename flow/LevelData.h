#pragma once

#include <climits>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "track/EasyType.h"

struct ObstacleData {
    float MinObstacleZScale = 0.0f;
    float MaxObstacleZScale = 0.0f;
    float ObstacleFrequency = 0.0f;
    float MinObstacleMovingSpeed = 0.0f;
    float MaxObstacleMovingSpeed = 0.0f;
    float MovingObstacleFrequency = 0.0f;
};

struct PlatformSpaceData {
    float MinPlatformSpace = 0.0f;
    float MaxPlatformSpace = 0.0f;
    float SpacingPlatformFrequency = 0.0f;
};

// One band of levels: MinLevelNumber <= level < MaxLevelNumber, except that a band ending at
// the int limit is open-ended and covers that last level too (a level never counts past it).
// Copies share the arrays.
struct LevelData {
    int MinLevelNumber = 0;
    int MaxLevelNumber = 0;
    float MinBallSpeed = 0.0f;
    float MaxBallSpeed = 0.0f;
    float BallTurnTime = 0.0f;
    int MinPlatformNumber = 0;
    int MaxPlatformNumber = 0;
    float CoinFrequency = 0.0f;
    float MagnetFrequency = 0.0f;
    ::ObstacleData ObstacleData;
    ::PlatformSpaceData PlatformSpaceData;
    std::shared_ptr<const std::vector<Engine::Rgba>> GroundColors;
    std::shared_ptr<const std::vector<Engine::Rgba>> ObstacleColors;
    std::shared_ptr<const std::vector<LerpType>> ObstacleMovingTypes;

    bool Covers(int level) const {
        return level >= MinLevelNumber && (level < MaxLevelNumber || MaxLevelNumber == INT_MAX);
    }
};
