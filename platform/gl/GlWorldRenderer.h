#pragma once

#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlWindowSky.h"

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
// and drawn instanced, one call per mesh; every box (the ground, the obstacles, the seams, the
// trail, the magnets, the finish wall, the particles) is one unit cube scaled, so all the
// opaque boxes go in one call and all the see-through ones in another. With economy on (the
// default) the sky is drawn first over the whole window in place of a clear (the letter-box
// bars in the same call), what lies outside the view is left out, back faces of closed opaque
// meshes are culled and the opaque meshes go front to back, so few pixels are shaded twice, and
// the light and the fog are worked out per vertex from the faces' normals, so a pixel costs
// next to nothing; off, every object is drawn two-sided over a sky drawn first and lit per
// pixel from the screen-space slope, as a reference for the look.
class GlWorldRenderer {
public:
    static constexpr float FogStart = 35.0f;
    static constexpr float FogEnd = 120.0f;

    using Sky = GlWindowSky::Sky;

    GlWorldRenderer(GlQuadRenderer& quads, TextTextureCache& texts);
    ~GlWorldRenderer();
    GlWorldRenderer(const GlWorldRenderer&) = delete;
    GlWorldRenderer& operator=(const GlWorldRenderer&) = delete;

    bool Valid() const {
        return meshProgram.Valid() && litProgram.Valid() && skyProgram.Valid() && windowSky.Valid();
    }
    void SetEconomy(bool on) { economy = on; }
    // On a rasterizer that runs on the CPU the sky is sent ahead of the world, to be drawn
    // while the world is prepared (on a tiled GPU an early flush would cost a pass).
    void SetSoftwareRasterizer(bool on) { softwareRasterizer = on; }
    bool Economy() const { return economy; }
    // The sky and the world in the game's viewport; with economy on, the sky also fills the
    // bars (the caller draws them first otherwise).
    void Draw(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect, const Sky& sky);
    int DrawCalls() const { return drawCalls; }
    void ResetCounters() { drawCalls = 0; }
    // The gradient over the whole current viewport, under what follows: the plain way's sky
    // and its bars.
    void DrawSky(Engine::Rgba top, Engine::Rgba bottom);

private:
    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint positions = 0;
        GLuint colors = 0;
        GLuint normals = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        // When it was first drawn: the order meshes go in, which a mesh's address would make
        // differ from run to run.
        uint32_t order = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
    };
    struct Item {
        const Engine::Mesh* mesh;
        const GpuMesh* gpu;
        bool transparent;
        // Along the view, to the bounds' centre.
        float depth;
        Engine::Mat4 model;
        Engine::Rgba color;
    };
    // The instances of one mesh: a run of items drawn in one call.
    struct Batch {
        size_t begin;
        size_t end;
        float nearest;
    };
    // The view's six planes, inward: a box wholly behind one of them is out of sight.
    struct Frustum {
        Engine::Vec3 normals[6];
        float offsets[6];
        bool Sees(const Engine::Bounds& bounds) const;
        static Frustum Of(const Engine::Mat4& viewProjection);
    };

    void Collect(Engine::Runtime& runtime, const Engine::Mat4& view, const Frustum& frustum);
    void CollectParticles(Engine::Runtime& runtime, const Engine::Mat4& view, const Frustum& frustum);
    void SortItems();
    void UploadInstances();
    void DrawItems(const Engine::Camera& camera, float aspect);
    void DrawBatches(size_t begin, size_t end);
    void DrawRange(size_t begin, size_t end);
    void DrawTexts(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect);
    const GpuMesh& Upload(const Engine::Mesh& mesh);

    GlQuadRenderer& quads;
    TextTextureCache& texts;
    GlProgram meshProgram;
    GlProgram litProgram;
    GlProgram skyProgram;
    GlWindowSky windowSky;
    GLuint skyVertexArray = 0;
    GLuint instanceBuffer = 0;
    GLsizeiptr instanceCapacity = 0;
    // A node map: its entries stay put as it grows, so the frame's items point at them.
    std::unordered_map<const Engine::Mesh*, GpuMesh> meshes;
    std::vector<Item> items;
    std::vector<Batch> batches;
    size_t firstTransparent = 0;
    bool economy = true;
    bool softwareRasterizer = false;
    std::vector<Instance> instances;
    // The particles and every plain box.
    Engine::Mesh unitCube;
    int drawCalls = 0;
};

}  // namespace Gl
