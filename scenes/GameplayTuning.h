#pragma once

#include <vector>

#include "flow/LevelData.h"

// The difficulty curve of the game scene, level by level.
std::vector<LevelData> GameplayLevelBands();
// Passing one of these levels stores it as the point a new run starts from.
std::vector<int> GameplayCheckpointLevels();
