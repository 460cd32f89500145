#pragma once

#include <vector>

#include "flow/LevelData.h"

// The item colours every band's obstacles keep well away from, also for colour-blind eyes.
constexpr Engine::Rgba CoinGold{1.0f, 0.84f, 0.0f, 1.0f};
constexpr Engine::Rgba MagnetRed{0.90f, 0.10f, 0.12f, 1.0f};

// The difficulty curve of the game scene, level by level.
std::vector<LevelData> GameplayLevelBands();
// One band for every level at a steady pace, with `platforms` platforms, no obstacles, gaps of
// 3 units opened with the given chance, one ground and one obstacle colour: for bots, tests and
// benchmarks that want plain play.
LevelData SteadyPracticeBand(int platforms, float gapChance);
// Passing one of these levels stores it as the point a new run starts from.
std::vector<int> GameplayCheckpointLevels();
