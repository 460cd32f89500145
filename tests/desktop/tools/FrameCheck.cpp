// Checks a desktop test run: the screenshot shows a drawn frame (not one flat colour), and the
// run report says the ball rolled forward, stepped sideways and jumped.
//
//   rollway-frame-check SHOT.png REPORT.json WIDTH HEIGHT STATE
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/Image.h"

namespace {

// A flat frame has 1 colour and a largest share of 1.0, so it fails both limits.
constexpr size_t MinDistinctColours = 200;
constexpr double MaxShareOfOneColour = 0.6;

// Counts failed checks across the whole run; main turns it into the exit code.
int failures = 0;

// Reports and carries on, so one run lists all the failures instead of stopping at the first.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    failures += ok ? 0 : 1;
}

void CheckFrame(const std::string& path, int width, int height) {
    std::optional<Engine::Texture> image = Engine::ReadImageFile(path);
    Check(image.has_value(), "the screenshot " + path + " decodes");
    // Nothing below can be measured without pixels; the failure is already counted.
    if (!image) {
        return;
    }
    Check(image->width == width && image->height == height,
          "the screenshot is " + std::to_string(width) + "x" + std::to_string(height) + " (is " +
              std::to_string(image->width) + "x" + std::to_string(image->height) + ")");
    std::unordered_map<uint32_t, size_t> counts;
    // The bound of i + 3 keeps the reads inside the buffer even if its length is no multiple of 4.
    for (size_t i = 0; i + 3 < image->rgba.size(); i += 4) {
        // Packs the channels into one key, so bytes 1, 2, 3 give 0x030201. Alpha is left out, so
        // pixels that differ only in alpha count as one colour.
        uint32_t rgb = image->rgba[i] | (image->rgba[i + 1] << 8) | (image->rgba[i + 2] << 16);
        ++counts[rgb];
    }
    size_t most = 0;
    for (const auto& [colour, count] : counts) {
        most = std::max(most, count);
    }
    // The floor of 1 avoids a division by zero for an image without pixels.
    double share = static_cast<double>(most) / static_cast<double>(std::max<size_t>(image->rgba.size() / 4, 1));
    Check(counts.size() >= MinDistinctColours, "the frame has many colours (" + std::to_string(counts.size()) + ")");
    Check(share <= MaxShareOfOneColour, "no colour covers most of the frame (largest " +
                                            std::to_string(static_cast<int>(share * 100)) + "%)");
}

// The number after "name": {... "axis": in the report.
double Field(const std::string& report, const std::string& name, const std::string& axis) {
    // The closing quote keeps "ball" from matching "ballStart", and [^}]* keeps the search inside
    // that object's braces. In "ball": {"x": 1.5, "z": 40} the axis z gives 40. The pattern
    // expects exactly one space after each colon.
    std::regex pattern("\"" + name + "\": \\{[^}]*\"" + axis + "\": (-?[0-9.e+-]+)");
    std::smatch match;
    if (!std::regex_search(report, match, pattern)) {
        Check(false, "the report has " + name + "." + axis);
        // Comparisons with NaN are false, so the checks that use this value fail too.
        return NAN;
    }
    return std::strtod(match[1].str().c_str(), nullptr);
}

void CheckReport(const std::string& path, const std::string& state) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::string report = text.str();
    // A file that can't be opened also ends up as empty text and is caught here.
    Check(!report.empty(), "the report " + path + " was written");
    Check(report.find("\"state\": \"" + state + "\"") != std::string::npos, "the game ends in " + state);
    double startZ = Field(report, "ballStart", "z");
    double endZ = Field(report, "ball", "z");
    Check(endZ > startZ + 5.0, "the ball rolled forward (z " + std::to_string(startZ) + " -> " + std::to_string(endZ) + ")");
    double startX = Field(report, "ballStart", "x");
    double endX = Field(report, "ball", "x");
    // The distance counts in either direction, unlike the swipe check below, which wants a move
    // towards lower x.
    Check(std::fabs(endX - startX) > 1.5, "the keys stepped the ball sideways (x " + std::to_string(startX) + " -> " +
                                              std::to_string(endX) + ")");
    // The lowest x of the run is used because the ball may have moved back by the end.
    double lowX = Field(report, "ballLow", "x");
    Check(lowX < startX - 1.5, "the mouse swipe stepped the ball left (lowest x " + std::to_string(lowX) + ")");
    double highY = Field(report, "ballHigh", "y");
    Check(highY > 1.6 && highY < 2.2, "the jump rose about 2 units (" + std::to_string(highY) + ")");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: rollway-frame-check SHOT.png REPORT.json WIDTH HEIGHT STATE\n", stderr);
        // Exit code 2 means wrong usage, apart from 1 for failed checks.
        return 2;
    }
    CheckFrame(argv[1], std::atoi(argv[3]), std::atoi(argv[4]));
    CheckReport(argv[2], argv[5]);
    return failures == 0 ? 0 : 1;
}
