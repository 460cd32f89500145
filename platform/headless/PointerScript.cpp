#include "platform/headless/PointerScript.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace Headless {

void PointerScript::Add(uint64_t frame, const std::string& kind, float x, float y) {
    Engine::PointerState& state = events[frame];
    state.position = {x, y};
    if (kind == "down") {
        state.wentDown = true;
        state.held = true;
    } else if (kind == "held") {
        state.held = true;
    } else if (kind == "up") {
        state.wentUp = true;
    }
}

PointerScript PointerScript::FromText(const std::string& text) {
    PointerScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') {
            continue;
        }
        std::istringstream fields(line);
        long long frame = -1;
        std::string kind;
        float x = 0.0f;
        float y = 0.0f;
        if (!(fields >> frame >> kind >> x >> y) || frame < 0 || (kind != "down" && kind != "held" && kind != "up")) {
            std::fprintf(stderr, "rollway-sim: input line %d is not \"FRAME down|held|up X Y\"; skipped\n", lineNumber);
            continue;
        }
        script.Add(static_cast<uint64_t>(frame), kind, x, y);
    }
    return script;
}

PointerScript PointerScript::FromFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "rollway-sim: cannot read input file %s; running without input\n", path.c_str());
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    return FromText(text.str());
}

Engine::PointerState PointerScript::StateFor(uint64_t frame) const {
    auto it = events.find(frame);
    if (it != events.end()) {
        return it->second;
    }
    // Between events the pointer stays held if the last event left it down.
    auto before = events.lower_bound(frame);
    if (before == events.begin()) {
        return {};
    }
    --before;
    Engine::PointerState carried;
    carried.held = before->second.held;
    carried.position = before->second.position;
    return carried;
}

}  // namespace Headless
