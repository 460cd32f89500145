#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/ObjectTemplate.h"

namespace Engine {

struct AudioClip;
struct Texture;

// Meshes, materials, templates, clips and textures by name, kept for the whole app run so that scenes
// loaded again share them (a material's colour change reaches every renderer that uses it).
class Assets {
public:
    Assets();
    ~Assets();

    const Mesh* FindMesh(const std::string& name) const;
    const Mesh& AddMesh(Mesh mesh);
    // Makes the mesh only when none has that name yet, so a scene loaded again makes none.
    template <typename Make>
    const Mesh& MeshOnce(const std::string& name, Make make) {
        if (const Mesh* existing = FindMesh(name)) {
            return *existing;
        }
        return AddMesh(make());
    }
    const Mesh& BoxOnce(const std::string& name, Vec3 size);
    const Mesh& CylinderOnce(const std::string& name, float radius, float height, int segments);
    Material& MaterialNamed(const std::string& name, Rgba initialColor);
    Material* FindMaterial(const std::string& name) const;
    const ObjectTemplate& AddTemplate(std::string name, ObjectTemplate::Builder builder);
    const ObjectTemplate* FindTemplate(const std::string& name) const;
    const AudioClip& AddClip(AudioClip clip);
    const AudioClip* FindClip(const std::string& name) const;
    // Every clip, by name: a tool that makes many runtimes in turn hands the clips on instead
    // of synthesizing them again.
    std::vector<const AudioClip*> Clips() const;
    // Shared by every widget that shows it; the first texture added under a name stays.
    std::shared_ptr<const Texture> FindTexture(const std::string& name) const;
    std::shared_ptr<const Texture> AddTexture(const std::string& name, std::shared_ptr<const Texture> texture);

private:
    std::map<std::string, std::unique_ptr<Mesh>, std::less<>> meshes;
    std::map<std::string, std::unique_ptr<Material>, std::less<>> materials;
    std::map<std::string, std::unique_ptr<ObjectTemplate>, std::less<>> templates;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures;
};

}  // namespace Engine
