#pragma once

#include <cstdint>

#include "engine/BuiltState.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine {

// Raises Pressed when the pointer goes down and comes up on it while it is shown and
// interactable. Its area is the object's UIRect. A press leaves it taking no other press until
// the frame is over.
class UIButton final : public Component {
public:
    bool interactable = true;
    EventSink<> Pressed() { return pressed.Sink(); }

protected:
    void OnCreate() override;
    void OnDestroyed() override;
    void SaveBuiltState(BuiltState& state) const override;
    void RestoreBuiltState(const BuiltState& state) override;

private:
    // The pointer pass decides when a press happened.
    friend class UISystem;
    Event<> pressed;
    uint64_t pressedInFrame = 0;  // UISystem's frame serial at the last press; serials start at 1
};

}  // namespace Engine
