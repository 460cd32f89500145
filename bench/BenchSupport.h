#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/HeadlessApp.h"
#include "platform/headless/TempFolder.h"

namespace Bench {

// Every benchmark runs on the same seed, so runs compare like with like.
constexpr std::uint64_t Seed = 7;

// The data folder of a benchmark's app, made before it and removed after it.
using TempDataFolder = Headless::TempFolder;

// Headless app settings on the given folder: the fixed seed, 60 frames per second.
Headless::HeadlessApp::Settings AppSettings(const TempDataFolder& folder);

}  // namespace Bench
