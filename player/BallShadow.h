#pragma once

#include "engine/Engine.h"

// A soft round shadow on whatever lies under the ball, smaller the higher the ball: with a
// camera that follows the ball's height, it is what shows how high a jump goes. Over a gap
// there is nothing to fall on, and no shadow.
class BallShadow final : public Engine::Component {
public:
    Engine::GameObject* ball = nullptr;
    // The shadow shows only while the ball's model does: not after a death, and it blinks along.
    Engine::MeshRenderer* ballModel = nullptr;
    // Half the ball's height: the distance from its centre down to the ground it rests on.
    float restingDepth = 0.5f;

protected:
    void OnFrame() override;

private:
    void Show(bool shown);
};
