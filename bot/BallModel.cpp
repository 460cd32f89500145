/*
 * Copies the live player's motion, size and side step into a plain value that the planner can step
 * ahead by itself, and works out how far the probes reach at a given roll.
 */
#include "bot/BallModel.h"

#include <cmath>

#include "player/PlayerController.h"

namespace Bot {

BallModel BallModel::Of(const PlayerController& ball) {
    BallModel model;
    model.position = ball.Owner().Position();
    model.verticalSpeed = ball.CurrentJumpVelocity();
    model.forwardSpeed = ball.MovingSpeed();
    model.turnTime = ball.TurnTime();
    model.fallingSpeed = ball.fallingSpeed;
    model.maxJumpVelocity = ball.maxJumpVelocity;
    // With no mesh to measure, the half sizes keep their defaults of 0.5.
    if (const Engine::MeshHolder* holder = ball.meshRender->Owner().GetComponent<Engine::MeshHolder>();
        holder != nullptr && holder->mesh != nullptr) {
        Engine::Vec3 half = Engine::Vec3::Scale(holder->mesh->localBounds.Extents(), ball.ModelWorldScale());
        model.modelHalfHeight = half.y;
        model.modelHalfLength = half.z;
    }
    model.rollDegrees = ball.meshRender->Owner().EulerAngles().x;
    model.stepping = ball.IsMovingOnXAxis();
    const PlayerController::SideStep& step = ball.CurrentSideStep();
    model.stepFromX = step.fromX;
    model.stepToX = step.toX;
    model.stepElapsed = step.elapsed;
    return model;
}

float BallModel::ProbeLength() const {
    // The absolute values keep both terms adding at any angle, since the planner lets the roll
    // grow without wrapping it: halves of 0.5 give 0.602 at 0 degrees and about 0.809 at 45.
    float radians = rollDegrees * Engine::Math::DegToRad;
    // A small allowance for the engine's matrices rounding otherwise than this.
    return modelHalfHeight * std::fabs(Engine::Math::Cos(radians)) + modelHalfLength * std::fabs(Engine::Math::Sin(radians)) + 0.1f + 0.002f;
}

}  // namespace Bot
