#pragma once

#include <cstdint>
#include <string>

#include "flow/LevelData.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/headless/TempFolder.h"

namespace Bench {

// Every benchmark runs on the same seed, so runs compare like with like.
constexpr std::uint64_t Seed = 7;

// The data folder of a benchmark's app, made before it and removed after it.
using TempDataFolder = Headless::TempFolder;

// Headless app settings on the given folder: the fixed seed, 60 frames per second.
Headless::HeadlessApp::Settings AppSettings(const TempDataFolder& folder);

// Busier than any band of the game: obstacles on two lanes in five, half of them sliding on
// every kind of curve, coins on half the lanes, magnets now and then; no gaps, and a level
// longer than any run here.
LevelData FilledBand();

// Nobody steers the ball, so the obstacles are made harmless: their colliders keep their
// place in the physics step and the probes, under another tag. `disarmed` counts the pool's
// obstacles already seen.
void Disarm(size_t& disarmed);

}  // namespace Bench
