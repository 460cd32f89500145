#pragma once

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace Engine {

// A perspective camera looking along its object's +z. The first camera created becomes the
// main camera unless another is made main.
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 300.0f;
    Rgba backgroundTop{0.36f, 0.62f, 0.93f, 1.0f};
    Rgba backgroundBottom{0.85f, 0.92f, 1.0f, 1.0f};
    // Whose colour the bars beside a letter-boxed picture fade into at their foot, so they
    // read as more of the scene's ground; none leaves them sky alone. Not owned.
    const Material* backdropGround = nullptr;

    static Camera* Main();
    void MakeMain();

    // Screen pixels (origin bottom-left) and a depth in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    Mat4 CameraToWorld() const;
};

}  // namespace Engine
