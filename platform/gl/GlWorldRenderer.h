#pragma once

#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"

namespace Engine {
class Camera;
class Runtime;
}  // namespace Engine

namespace Gl {

class GlQuadRenderer;
class TextTextureCache;

// The 3D part of a frame: the sky gradient, the meshes lit and flat-shaded with their
// materials' colours (times the faces' own, where a mesh paints them) and faded into distance
// fog, the particles as small cubes, and world text facing the camera. Meshes are uploaded once
// and drawn instanced, one call per mesh.
class GlWorldRenderer {
public:
    static constexpr float FogStart = 35.0f;
    static constexpr float FogEnd = 120.0f;

    GlWorldRenderer(GlQuadRenderer& quads, TextTextureCache& texts);
    ~GlWorldRenderer();
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    bool Valid() const { return meshProgram.Valid() && skyProgram.Valid(); }
    void DrawSky(Engine::Rgba top, Engine::Rgba bottom);
    void Draw(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect);
    int DrawCalls() const { return drawCalls; }
    void ResetCounters() { drawCalls = 0; }

private:
    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint positions = 0;
        GLuint colors = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Item {
        const Engine::Mesh* mesh;
        bool transparent;
        Engine::Mat4 model;
        Engine::Rgba color;
    };

    void Collect(Engine::Runtime& runtime);
    void CollectParticles(Engine::Runtime& runtime);
    void DrawItems(const Engine::Camera& camera, float aspect);
    void DrawRange(size_t begin, size_t end);
    void DrawTexts(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect);
    const GpuMesh& Upload(const Engine::Mesh& mesh);

    GlQuadRenderer& quads;
    TextTextureCache& texts;
    GlProgram meshProgram;
    GlProgram skyProgram;
    GLuint skyVertexArray = 0;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    std::unordered_map<const Engine::Mesh*, GpuMesh> meshes;
    std::vector<Item> items;
    std::vector<Instance> instances;
    Engine::Mesh particleCube;
    int drawCalls = 0;
};

}  // namespace Gl
