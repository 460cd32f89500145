#pragma once

#include <functional>

#include "engine/Engine.h"

// Holds what a button does when pressed, on the button's own object: the subscription goes
// when the object does, while the button's event is still there to leave.
class ButtonBinding final : public Engine::Component {
public:
    void Bind(Engine::UIButton& button, std::function<void()> action);

protected:
    void OnDestroyed() override;

private:
    Engine::Subscription pressed;
};
