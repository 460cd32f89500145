/*
 * Turns the command line into a DesktopOptions, or into an error text when an argument cannot be
 * used. Parse walks the arguments as pairs of option and value, tests each value that has a format
 * or a range, and returns at the first problem, so a caller gets either a complete set or nothing.
 * Options left out keep the defaults of the struct. Help builds its text from the same size and
 * frame limits that Parse checks against, so the printed bounds follow the accepted ones.
 */
#include "app/DesktopOptions.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "app/FrameTimeText.h"
#include "scenes/GameScenes.h"

namespace {
// Takes decimal digits only. For an unsigned value from_chars refuses signs and blanks, reports
// anything past 2^64-1 as a failure, and stops at the first other character, so "12a" fails
// because end points at the a and not at the end of the text.
bool ParseUnsigned(std::string_view text, uint64_t& value) {
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failure == std::errc{} && end == text.data() + text.size();
}

// Cuts at the first x: "1280x720" splits at index 4 into 1280 and 720, while "10x20x30" fails
// because "20x30" is not a whole number. The outputs are written only once both sides have passed.
bool ParseSize(std::string_view text, int& width, int& height) {
    size_t cross = text.find('x');
    uint64_t w = 0;
    uint64_t h = 0;
    if (cross == std::string_view::npos || !ParseUnsigned(text.substr(0, cross), w) ||
        !ParseUnsigned(text.substr(cross + 1), h)) {
        return false;
    }
    // Compared while still 64 bits wide: 4294967312 is 2^32 + 16 and could become an acceptable 16
    // if it were narrowed to int first.
    auto inRange = [](uint64_t side) {
        return side >= DesktopOptions::MinWindowSide && side <= DesktopOptions::MaxWindowSide;
    };
    if (!inRange(w) || !inRange(h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The text must be longer than the suffix, so a bare ".png" is refused. Case counts too: "a.PNG"
// does not end with ".png".
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
}  // namespace

std::string DesktopOptions::Help() {
    return "usage: rollway [OPTION VALUE]...\n"
           "Plays Rollway in a window. Every option is optional.\n"
           "  --size WxH            window size in window units, each side " +
           std::to_string(MinWindowSide) + ".." + std::to_string(MaxWindowSide) + " (default " +
           std::to_string(Desktop::LoopSettings::DefaultWidth) + "x" +
           std::to_string(Desktop::LoopSettings::DefaultHeight) +
           ")\n"
           "  --frames N            stop after N frames, 1.." +
           std::to_string(MaxFrames) +
           " (default: run until the window is closed)\n"
           "  --fixed-dt SECONDS    fixed frame time, over 0 and at most 1, as 0.02 or 1/60 (rollway-sim's\n"
           "                        default, exactly), unpaced (default: real time, paced to the game's\n"
           "                        frame rate)\n"
           "  --seed N              random seed, 0..2^64-1 (default: from the clock)\n"
           "  --data-dir DIR        folder of the stored progress (default: $ROLLWAY_DATA_DIR, else\n"
           "                        $XDG_DATA_HOME/rollway, else ~/.local/share/rollway)\n"
           "  --script FILE         scripted input, the runners' input-script format (default: none)\n"
           "  --screenshot FILE.png save the last frame; needs --frames (default: none)\n"
           "  --report FILE         write a JSON report of the run at the end (default: none)\n"
           "  --scene NAME          the scene to open with: " +
           GameSceneNames() +
           " (default: " + SceneNames::Gameplay + ")\n"
           "  --help                print this and exit\n";
}

std::optional<DesktopOptions> DesktopOptions::Parse(int argc, const char* const* argv, std::string& error) {
    DesktopOptions options;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Arguments after the help option are not looked at, but a mistake before it has already
        // returned an error. Only option positions are tested, so in "--report --help" the second
        // word is taken as the file name.
        if (option == "--help" || option == "-h") {
            options.helpRequested = true;
            return options;
        }
        // A second value would silently win over the first.
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            error = option + " is given twice; give it once (see --help)";
            return std::nullopt;
        }
        given.push_back(option);
        if (option.rfind("--", 0) != 0) {
            error = "unexpected argument " + option;
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return std::nullopt;
        }
        // Steps past the value here, so the loop's own increment lands on the next option.
        std::string value = argv[++i];
        // An empty path in the struct stands for an option that was not given, so an explicit
        // empty value is refused rather than quietly ignored.
        if (value.empty()) {
            error = "empty value for " + option;
            return std::nullopt;
        }
        bool ok = true;
        uint64_t number = 0;
        if (option == "--size") {
            ok = ParseSize(value, options.loop.windowWidth, options.loop.windowHeight);
        } else if (option == "--frames") {
            // Zero in the settings stands for no frame limit, so an explicit 0 is refused instead
            // of starting a run without an end.
            ok = ParseUnsigned(value, options.loop.frames) && options.loop.frames > 0 &&
                 options.loop.frames <= MaxFrames;
        } else if (option == "--fixed-dt") {
            ok = ParseFrameTime(value, options.loop.fixedDeltaTime);
        } else if (option == "--seed") {
            ok = ParseUnsigned(value, number);
            options.seed = number;
        } else if (option == "--data-dir") {
            options.dataFolder = value;
        } else if (option == "--script") {
            options.scriptPath = value;
        } else if (option == "--screenshot") {
            ok = EndsWith(value, ".png");
            options.screenshotPath = value;
        } else if (option == "--report") {
            options.reportPath = value;
        } else if (option == "--scene") {
            ok = IsGameScene(value);
            options.scene = value;
        } else {
            error = "unknown option " + option + " (see --help)";
            return std::nullopt;
        }
        // Some branches have stored their value before this check. A refused value goes no
        // further, because options is local and is dropped here.
        if (!ok) {
            error = "bad value for " + option + ": \"" + value + "\" (see --help)";
            return std::nullopt;
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (!options.screenshotPath.empty() && options.loop.frames == 0) {
        error = "--screenshot needs --frames: the last frame is the one saved";
        return std::nullopt;
    }
    return options;
}
