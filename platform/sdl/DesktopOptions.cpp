/*
 * Reads the command line in one pass as pairs of an option and its value, over defaults that
 * describe a normal game start. Parsing stops at the first problem with a message in error, and a
 * repeated option keeps its last value.
 */
#include "platform/sdl/DesktopOptions.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Desktop {

namespace {
// The whole text must be digits that fit: empty text, a sign, a trailing letter as in "12x" and a
// number over 64 bits all fail.
bool ParseUnsigned(std::string_view text, uint64_t& value) {
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return failure == std::errc{} && end == text.data() + text.size();
}

// "1080x1920" gives 1080 and 1920, while "540x960x2" fails because "960x2" is not a number. The
// limits also make both values fit an int, and on failure the outputs keep their old values.
bool ParseSize(std::string_view text, int& width, int& height) {
    size_t cross = text.find('x');
    uint64_t w = 0;
    uint64_t h = 0;
    if (cross == std::string_view::npos || !ParseUnsigned(text.substr(0, cross), w) ||
        !ParseUnsigned(text.substr(cross + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Accepts more than 0 and up to 1 second; NaN fails the comparisons. Zero is refused, so real
// frame times are had by leaving the option out.
bool ParseSeconds(const std::string& text, float& seconds) {
    char* end = nullptr;
    seconds = std::strtof(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && seconds > 0.0f && seconds <= 1.0f;
}
}  // namespace

const char* DesktopOptions::Usage() {
    return "usage: rollway [--size WxH] [--frames N] [--fixed-dt SECONDS] [--seed N] [--data-dir DIR]\n"
           "               [--script FILE] [--screenshot FILE.png] [--report FILE.json]\n";
}

std::optional<DesktopOptions> DesktopOptions::Parse(int argc, const char* const* argv, std::string& error) {
    DesktopOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Each option needs a value, and this is tested before the name, so an unknown option at
        // the end is reported as missing its value.
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return std::nullopt;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (option == "--size") {
            ok = ParseSize(value, options.windowWidth, options.windowHeight);
        } else if (option == "--frames") {
            ok = ParseUnsigned(value, options.frames);
        } else if (option == "--fixed-dt") {
            ok = ParseSeconds(value, options.fixedDeltaTime);
        } else if (option == "--seed") {
            ok = ParseUnsigned(value, options.seed);
        } else if (option == "--data-dir") {
            options.dataFolder = value;
        } else if (option == "--script") {
            options.scriptPath = value;
        } else if (option == "--screenshot") {
            options.screenshotPath = value;
        } else if (option == "--report") {
            options.reportPath = value;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + option + ": " + value;
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace Desktop
