/*
 * Keeps assets in one map per kind and hands out references or pointers to them. The Add functions
 * and MaterialNamed take the map slot for a name, fill it only when it is empty and return what it
 * holds, so a second add under a used name drops its argument and yields the first asset. The Find
 * functions insert nothing and give null for an unknown name.
 */
#include "engine/Assets.h"

#include "engine/AudioClip.h"
#include "engine/Image.h"

namespace Engine {

// Defined here, where AudioClip is a complete type: the header only declares it, and destroying
// the clips map needs the full definition.
Assets::Assets() = default;
Assets::~Assets() = default;

const Mesh* Assets::FindMesh(const std::string& name) const {
    auto it = meshes.find(name);
    return it == meshes.end() ? nullptr : it->second.get();
}

const Mesh& Assets::AddMesh(Mesh mesh) {
    // The map copies the name as its key before the mesh is moved from.
    auto& slot = meshes[mesh.name];
    if (!slot) {
        slot = std::make_unique<Mesh>(std::move(mesh));
    }
    return *slot;
}

const Mesh& Assets::BoxOnce(const std::string& name, Vec3 size) {
    // The lambda runs only when the name is free; a later call with another size still gets the
    // first box.
    return MeshOnce(name, [&] { return Mesh::Box(name, size); });
}

const Mesh& Assets::CylinderOnce(const std::string& name, float radius, float height, int segments) {
    return MeshOnce(name, [&] { return Mesh::Cylinder(name, radius, height, segments); });
}

Material& Assets::MaterialNamed(const std::string& name, Rgba initialColor) {
    // The colour counts only when the material is first made; later callers get it with whatever
    // colour it has by then.
    auto& slot = materials[name];
    if (!slot) {
        slot = std::make_unique<Material>(Material{name, initialColor});
    }
    return *slot;
}

Material* Assets::FindMaterial(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second.get();
}

const ObjectTemplate& Assets::AddTemplate(std::string name, ObjectTemplate::Builder builder) {
    auto& slot = templates[name];
    if (!slot) {
        slot = std::make_unique<ObjectTemplate>(name, std::move(builder));
    }
    return *slot;
}

const ObjectTemplate* Assets::FindTemplate(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

const AudioClip& Assets::AddClip(AudioClip clip) {
    auto& slot = clips[clip.name];
    if (!slot) {
        slot = std::make_unique<AudioClip>(std::move(clip));
    }
    return *slot;
}

const AudioClip* Assets::FindClip(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.get();
}

std::shared_ptr<const Texture> Assets::FindTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second;
}

std::shared_ptr<const Texture> Assets::AddTexture(const std::string& name, std::shared_ptr<const Texture> texture) {
    auto& slot = textures[name];
    if (!slot) {
        slot = std::move(texture);
    }
    return slot;
}

std::vector<const AudioClip*> Assets::Clips() const {
    std::vector<const AudioClip*> result;
    // The map iterates in key order, so the result is sorted by name; the clips stay owned by this
    // object.
    for (const auto& entry : clips) {
        result.push_back(entry.second.get());
    }
    return result;
}

}  // namespace Engine
