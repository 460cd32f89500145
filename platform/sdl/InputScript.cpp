/*
 * Turns a text script into input events sorted by frame and hands back those of one frame.
 * FromFile reads the whole file and passes it to FromText, which hands each line that is not blank
 * or a comment to ParseLine. A line that fails to parse costs just that line. At searches by
 * halves, so it depends on the sort at the end of FromText.
 */
#include "platform/sdl/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Desktop {

namespace {
bool ParseLine(const std::string& line, InputScript::Entry& entry) {
    std::istringstream in(line);
    std::string what;
    // Frames count from 1, so "0 key Left" is refused here, as is a line that does not start with
    // a number.
    if (!(in >> entry.frame >> what) || entry.frame == 0) {
        return false;
    }
    if (what == "key") {
        // The name is the whole rest of the line, so names with spaces such as "Left Shift" stay
        // in one piece.
        std::getline(in >> std::ws, entry.keyName);
        entry.kind = InputScript::Entry::Kind::Key;
        return !entry.keyName.empty();
    }
    std::string phase;
    if (what != "pointer" || !(in >> phase >> entry.position.x >> entry.position.y)) {
        return false;
    }
    if (phase == "down") {
        entry.kind = InputScript::Entry::Kind::PointerDown;
    } else if (phase == "held") {
        entry.kind = InputScript::Entry::Kind::PointerHeld;
    } else if (phase == "up") {
        entry.kind = InputScript::Entry::Kind::PointerUp;
    } else {
        return false;
    }
    // Anything after the two coordinates spoils the line: "5 pointer down 10 20 30" is refused.
    std::string rest;
    return !(in >> rest);
}
}  // namespace

InputScript InputScript::FromText(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        // Files with CRLF line ends leave a '\r' here, which would otherwise become part of a key
        // name.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        Entry entry;
        if (ParseLine(line, entry)) {
            script.entries.push_back(std::move(entry));
        } else {
            std::fprintf(stderr, "rollway: input script line %d is not understood: %s\n", number, line.c_str());
        }
    }
    // The sort must be stable: a down and an up written for the same frame keep their order from
    // the file.
    std::stable_sort(script.entries.begin(), script.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::FromFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "rollway: cannot read the input script %s\n", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromText(text.str());
}

// With events on frames 1, 3, 3 and 7, At(3) gives the middle two and At(5) an empty span. The
// span points into entries, so it must not outlive the script.
std::span<const InputScript::Entry> InputScript::At(uint64_t frame) const {
    auto first = std::lower_bound(entries.begin(), entries.end(), frame,
                                  [](const Entry& entry, uint64_t value) { return entry.frame < value; });
    auto last = std::upper_bound(first, entries.end(), frame,
                                 [](uint64_t value, const Entry& entry) { return value < entry.frame; });
    return {first, last};
}

}  // namespace Desktop
