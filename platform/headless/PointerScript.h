#pragma once

#include <cstdint>
#include <map>

#include "engine/Input.h"

namespace Headless {

// Pointer events by frame, in pixels of the virtual screen (origin bottom-left). Between events
// the pointer stays held if the last event left it down. The runners fill it from the shared
// input-script reader in app/.
class PointerScript {
public:
    enum class Phase { Down, Held, Up };

    void Add(uint64_t frame, Phase phase, Engine::Vec2 position);
    Engine::PointerState StateFor(uint64_t frame) const;
    bool Empty() const { return events.empty(); }

private:
    std::map<uint64_t, Engine::PointerState> events;
};

}  // namespace Headless
