/*
 * Pairs the mesh in the object's MeshHolder with a shared or private material, and caches that
 * mesh's world box. The mesh is looked up at each call, so a swap in the holder takes effect at
 * once. Creation enters the renderer in the runtime's list and destruction takes it out.
 */
#include "engine/MeshRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/MeshHolder.h"
#include "engine/Runtime.h"

namespace Engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      enabled(other.enabled),
      sharedMaterial(other.sharedMaterial),
      ownMaterial(other.ownMaterial) {}

// The private copy must go too, or DrawMaterial would go on preferring it.
void MeshRenderer::SetSharedMaterial(Material* material) {
    sharedMaterial = material;
    ownMaterial.reset();
}

Material& MeshRenderer::OwnMaterial() {
    if (!ownMaterial) {
        ownMaterial.emplace(sharedMaterial != nullptr ? *sharedMaterial : Material{});
    }
    return *ownMaterial;
}

const Mesh* MeshRenderer::DrawMesh() const {
    const MeshHolder* holder = Owner().GetComponent<MeshHolder>();
    return holder != nullptr ? holder->mesh : nullptr;
}

const Bounds& MeshRenderer::WorldBounds() const {
    const Mesh* mesh = DrawMesh();
    const Mat4& world = Owner().WorldMatrix();
    // The mesh is compared by address alone, so local bounds changed in place do not cause a
    // rebuild.
    if (boundsVersion == Owner().TransformVersion() && boundsMesh == mesh) {
        return bounds;
    }
    boundsVersion = Owner().TransformVersion();
    boundsMesh = mesh;
    bounds = MeshBounds(mesh, world);
    return bounds;
}

Bounds MeshRenderer::MeshBounds(const Mesh* mesh, const Mat4& world) {
    if (mesh == nullptr) {
        return {world.GetTranslation(), Vec3::Zero()};
    }
    Vec3 lo = mesh->localBounds.Min();
    Vec3 hi = mesh->localBounds.Max();
    Bounds result{world.TransformPoint(lo), Vec3::Zero()};
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the counter pick the corner: 5 is binary 101, so hi.x, lo.y, hi.z. All eight
        // are needed, as a rotation can make any of them the outermost.
        Vec3 local{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        result.Encapsulate({world.TransformPoint(local), Vec3::Zero()});
    }
    return result;
}

void MeshRenderer::OnCreate() { Runtime::Current().Renderables().meshRenderers.push_back(this); }

void MeshRenderer::OnDestroyed() {
    RenderRegistry& renderables = Runtime::Current().Renderables();
    renderables.Remove(renderables.meshRenderers, *this);
}

}  // namespace Engine
