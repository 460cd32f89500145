/*
 * Works out the world-space box of a collider and keeps the physics world informed about it. The
 * collider joins that world on creation, has its overlaps forgotten on deactivation and leaves on
 * destruction, while WorldBounds reuses its cached box until an input changes.
 */
#include "engine/BoxCollider.h"

#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/PhysicsWorld.h"
#include "engine/Runtime.h"

namespace Engine {

namespace {
// Comparing bits lets an unchanged NaN still match, so the cache holds; 0 and -0 differ, which
// costs only a rebuild.
bool SameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
}  // namespace

BoxCollider::BoxCollider(const BoxCollider& other)
    : Component(other),
      center(other.center),
      size(other.size),
      tag(other.tag),
      isTrigger(other.isTrigger),
      enabled(other.enabled) {}

const Bounds& BoxCollider::WorldBounds() const {
    const GameObject& object = Owner();
    const Mat4& world = object.WorldMatrix();
    if (boundsVersion == object.TransformVersion() && SameBits(boundsCenter, center) && SameBits(boundsSize, size)) {
        return bounds;
    }
    Vec3 scale = object.WorldScale();
    Vec3 worldCenter = world.TransformPoint(center);
    // A mirrored object has a negative scale, but the box size must not be negative: size 2 at
    // scale -3 gives 6.
    Vec3 worldSize{std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), std::fabs(size.z * scale.z)};
    bounds = {worldCenter, worldSize};
    boundsCenter = center;
    boundsSize = size;
    boundsVersion = object.TransformVersion();
    return bounds;
}

void BoxCollider::OnCreate() { Runtime::Current().Physics().Add(*this); }

void BoxCollider::OnDeactivate() {
    ++deactivations;
    Runtime::Current().Physics().ForgetOverlaps(*this);
}

void BoxCollider::OnDestroyed() { Runtime::Current().Physics().Remove(*this); }

}  // namespace Engine
