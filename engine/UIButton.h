#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace Engine {

// Fires Pressed when the pointer goes down and comes up on it while it is shown and
// interactable. Its area is the object's UIRect.
class UIButton final : public Component {
public:
    bool interactable = true;
    Event<> Pressed;

protected:
    void OnCreate() override;
    void OnDestroyed() override;
};

}  // namespace Engine
