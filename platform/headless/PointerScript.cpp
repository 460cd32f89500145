/*
 * Stores one merged pointer state per frame and answers for the frames in between from the latest
 * earlier event.
 */
#include "platform/headless/PointerScript.h"

namespace Headless {

void PointerScript::Add(uint64_t frame, Phase phase, Engine::Vec2 position) {
    // Events added for the same frame share one state: their flags add up and the last position
    // wins.
    Engine::PointerState& state = events[frame];
    state.position = position;
    switch (phase) {
        case Phase::Down:
            state.wentDown = true;
            state.held = true;
            break;
        case Phase::Held: state.held = true; break;
        case Phase::Up: state.wentUp = true; break;
    }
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
    // Only held and position carry over, so a press at frame 5 shows wentDown on that frame alone.
    Engine::PointerState carried;
    carried.held = before->second.held;
    carried.position = before->second.position;
    return carried;
}

}  // namespace Headless
