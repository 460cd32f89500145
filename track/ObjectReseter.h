#pragma once

#include "engine/Engine.h"

// The recycling trigger behind the ball: it retires what the ball has passed, and for every
// platform it retires asks for one more ahead.
class ObjectReseter final : public Engine::Component {
public:
    Engine::GameObject* CurrentObject() const { return currentObject.Get(); }

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override;

private:
    Engine::Ref<Engine::GameObject> currentObject;
};
