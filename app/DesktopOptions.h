#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Image.h"
#include "flow/GameNames.h"
#include "platform/sdl/DesktopApp.h"

// The desktop app's command line. Without options it is the game as a player starts it; the
// rest make runs repeatable for tests and tools.
struct DesktopOptions {
    // Window sides, in window units; the upper bound is the largest image side the PNG writer
    // takes, so a screenshot of any window that opens can be saved.
    static constexpr int MinWindowSide = 16;
    static constexpr int MaxWindowSide = Engine::MaxImageSide;
    // About 19 days at 60 frames a second: more than any run is meant to last.
    static constexpr uint64_t MaxFrames = 100'000'000;

    Desktop::LoopSettings loop;
    std::optional<uint64_t> seed;  // none: from the clock, so each launch deals other levels
    std::string dataFolder;        // empty: the app's data folder
    std::string scriptPath;
    std::string screenshotPath;
    std::string reportPath;
    std::string scene = SceneNames::Gameplay;  // the scene the app opens with
    bool helpRequested = false;

    // Empty with `error` set (one line) when an option is unknown or its value is bad.
    static std::optional<DesktopOptions> Parse(int argc, const char* const* argv, std::string& error);
    // Every option with what it does and its default.
    static std::string Help();
};
