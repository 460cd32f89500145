#pragma once

#include "engine/Engine.h"

// An obstacle on a lane, tagged "Finish". Each time it comes out of its pool it decides afresh
// whether it slides into the neighbouring lane and back, and along which curve.
class ObstacleController final : public Engine::Component {
public:
    // Set on the template, or looked up on first use.
    Engine::MeshRenderer* meshRender = nullptr;

    Engine::Vec3 GetSize();

    // Read-outs for tools and tests.
    bool IsSliding() const { return isSliding; }

protected:
    void OnActivate() override;
    void OnDeactivate() override { isSliding = false; }

private:
    Engine::Sequence Moving();

    bool isSliding = false;
};
