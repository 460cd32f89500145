#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/Input.h"

namespace Headless {

// Pointer events by frame, read from text: one event a line, "FRAME down|held|up X Y", with X
// and Y in pixels of the virtual screen (origin bottom-left). Blank lines and lines starting
// with '#' are skipped; a bad line is reported on stderr and skipped.
class PointerScript {
public:
    static PointerScript FromText(const std::string& text);
    static PointerScript FromFile(const std::string& path);

    void Add(uint64_t frame, const std::string& kind, float x, float y);
    Engine::PointerState StateFor(uint64_t frame) const;
    bool Empty() const { return events.empty(); }

private:
    std::map<uint64_t, Engine::PointerState> events;
};

}  // namespace Headless
