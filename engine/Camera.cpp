/*
 * Converts points between screen pixels and the world, builds the view and projection matrices,
 * and registers the runtime's main camera. The conversions and the view matrix all start from
 * CameraToWorld, computed anew on each call, so they follow the owner's current position and
 * rotation. For points in front of the camera the two conversions undo each other.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

Camera* Camera::Main() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime != nullptr ? runtime->MainCamera() : nullptr;
}

void Camera::MakeMain() { Runtime::Current().SetMainCamera(this); }

void Camera::OnCreate() {
    if (Main() == nullptr) {
        MakeMain();
    }
}

void Camera::OnDestroyed() {
    // Only the current main camera clears the pointer, so destroying another one leaves it in
    // place.
    if (Main() == this) {
        Runtime::Current().SetMainCamera(nullptr);
    }
}

Mat4 Camera::CameraToWorld() const {
    // Rotation and position only: a scaled camera object must not stretch the view.
    const GameObject& object = Owner();
    return Mat4::Translation(object.Position()) * Mat4::RotationEuler(object.EulerAngles());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Runtime& runtime = Runtime::Current();
    float width = static_cast<float>(runtime.ScreenWidth());
    float height = static_cast<float>(runtime.ScreenHeight());
    // Pixels map to -1..1 across the screen, then spread with depth: on 1920x1080 at 60 degrees, x
    // 1440 gives ndcX 0.5, and at depth 10 a local x of about 5.13.
    float ndcX = 2.0f * screen.x / width - 1.0f;
    float ndcY = 2.0f * screen.y / height - 1.0f;
    float tanHalf = Math::Tan(fieldOfView * Math::DegToRad * 0.5f);
    float aspect = width / height;
    Vec3 local{ndcX * tanHalf * aspect * screen.z, ndcY * tanHalf * screen.z, screen.z};
    return CameraToWorld().TransformPoint(local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Runtime& runtime = Runtime::Current();
    float width = static_cast<float>(runtime.ScreenWidth());
    float height = static_cast<float>(runtime.ScreenHeight());
    Vec3 local = CameraToWorld().AffineInverse().TransformPoint(world);
    // On or behind the camera plane the divisions below would blow up or mirror the point, so x
    // and y come back as 0 and the caller has to check z.
    if (local.z <= 1e-6f) {
        return {0.0f, 0.0f, local.z};
    }
    float tanHalf = Math::Tan(fieldOfView * Math::DegToRad * 0.5f);
    float aspect = width / height;
    float ndcX = local.x / (local.z * tanHalf * aspect);
    float ndcY = local.y / (local.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * width, (ndcY + 1.0f) * 0.5f * height, local.z};
}

Mat4 Camera::ViewMatrix() const {
    // World to camera space, with the camera looking down -z as OpenGL expects.
    return Mat4::Scaling({1.0f, 1.0f, -1.0f}) * CameraToWorld().AffineInverse();
}

Mat4 Camera::ProjectionMatrix(float aspect) const { return Mat4::Perspective(fieldOfView, aspect, nearPlane, farPlane); }

}  // namespace Engine
