#pragma once

#include <vector>

#include "flow/LevelData.h"

// The difficulty curve of the game scene, level by level.
std::vector<LevelData> GameplayLevelBands();
// One band for every level at a steady pace, with `platforms` platforms, no obstacles, gaps of
// 3 units opened with the given chance, one ground and one obstacle colour: for bots, tests and
// benchmarks that want plain play.
LevelData SteadyPracticeBand(int platforms, float gapChance);
// Passing one of these levels stores it as the point a new run starts from.
std::vector<int> GameplayCheckpointLevels();
