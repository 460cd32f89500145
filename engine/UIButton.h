#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine {

// Raises Pressed when the pointer goes down and comes up on it while it is shown and
// interactable. Its area is the object's UIRect.
class UIButton final : public Component {
public:
    bool interactable = true;
    EventSink<> Pressed() { return pressed.Sink(); }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    // The pointer pass decides when a press happened.
    friend class UISystem;
    Event<> pressed;
};

}  // namespace Engine
