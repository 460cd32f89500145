#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace Engine {

struct Mesh;

// Draws the sibling MeshHolder's mesh with a material: the shared one, or a copy of it made for
// this renderer alone the first time OwnMaterial() is asked for.
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    // The settings and the material, not the bounds cached for another object.
    MeshRenderer(const MeshRenderer& other);

    bool enabled = true;

    Material* SharedMaterial() const { return sharedMaterial; }
    void SetSharedMaterial(Material* material);
    Material& OwnMaterial();
    const Material* DrawMaterial() const { return ownMaterial ? &*ownMaterial : sharedMaterial; }
    const Mesh* DrawMesh() const;
    // World-space axis-aligned bounds of the mesh; an object without a mesh gives its position.
    // Cached: rebuilt only when the object's transform or the mesh changed.
    const Bounds& WorldBounds() const;

    // The world box `mesh` has under `world`: its local box's corners, transformed.
    static Bounds MeshBounds(const Mesh* mesh, const Mat4& world);

protected:
    std::unique_ptr<Component> CopyForInstance() const override { return CopyOf(*this); }
    void OnCreate() override;
    void OnDestroyed() override;

private:
    Material* sharedMaterial = nullptr;
    // In place, so that a renderer's first own colour in play takes no heap.
    std::optional<Material> ownMaterial;
    mutable Bounds bounds;
    mutable const Mesh* boundsMesh = nullptr;
    mutable uint64_t boundsVersion = 0;
};

}  // namespace Engine
