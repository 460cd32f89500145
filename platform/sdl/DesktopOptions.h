#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Desktop {

// The desktop app's command line. Without options it is the game as a player starts it; the
// rest make runs repeatable for tests and tools.
struct DesktopOptions {
    int windowWidth = 540;
    int windowHeight = 960;
    uint64_t frames = 0;  // 0: until the window is closed
    float fixedDeltaTime = 0.0f;  // 0: real frame times, paced to the target frame rate
    uint64_t seed = 1;
    std::string dataFolder;  // empty: the app's data folder
    std::string scriptPath;
    std::string screenshotPath;
    std::string reportPath;

    // Empty with `error` set when an option is unknown or its value is bad.
    static std::optional<DesktopOptions> Parse(int argc, const char* const* argv, std::string& error);
    static const char* Usage();
};

}  // namespace Desktop
