/*
 * Draws the world in instanced batches, then its text. Collect gathers an item for each mesh and
 * particle to be shown, SortItems orders them and cuts them into batches, UploadInstances copies
 * them to the GPU in that same order, and DrawItems draws the opaque batches before the
 * see-through ones. A batch is a pair of indices that serves both the item list and the instance
 * buffer, so the items must not be reordered between the sort and the last draw. Economy chooses
 * the sky, the culling, the batch order and the shader pair.
 */
#include "platform/gl/GlWorldRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/TextMesh.h"
#include "platform/gl/GlQuadRenderer.h"
#include "platform/gl/TextTextureCache.h"

namespace Gl {

namespace {
// The instance's matrix arrives as four column attributes, since an attribute holds at most one
// vec4. The eye position is passed on because the fragment shader takes both the face's slope and
// the fog distance from it.
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aVertexColor;
uniform mat4 uView;
uniform mat4 uProjection;
out vec3 vEye;
out vec4 vColor;
void main() {
    vec4 eye = uView * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vEye = eye.xyz;
    vColor = aColor * aVertexColor;
    gl_Position = uProjection * eye;
}
)";

// The face normal comes from the screen-space slope of the eye position: flat per triangle,
// facing the viewer, and right under any scale or winding.
constexpr const char* MeshFragmentShader = R"(
in vec3 vEye;
in vec4 vColor;
uniform vec3 uLight;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 normal = normalize(cross(dFdx(vEye), dFdy(vEye)));
    float light = 0.5 + 0.5 * max(dot(normal, uLight), 0.0);
    float fog = clamp((length(vEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb * light, uFogColor, fog), vColor.a);
}
)";

// The economical pair: the same light from the faces' own normals and the same fog, worked out
// once a vertex (every vertex of a face carries the face's normal, turned towards the viewer as
// the slope's is), so a pixel only takes its colour.
constexpr const char* LitVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aModel0;
layout(location = 2) in vec4 aModel1;
layout(location = 3) in vec4 aModel2;
layout(location = 4) in vec4 aModel3;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aVertexColor;
layout(location = 7) in vec3 aNormal;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uLight;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 eye = uView * model * vec4(aPosition, 1.0);
    // The cofactors turn normals as the inverse transpose does, times the determinant: the
    // sign, which the flip below undoes, and the length, which normalize does.
    mat3 cofactors = mat3(cross(aModel1.xyz, aModel2.xyz), cross(aModel2.xyz, aModel0.xyz),
                          cross(aModel0.xyz, aModel1.xyz));
    vec3 normal = normalize(mat3(uView) * (cofactors * aNormal));
    if (dot(normal, eye.xyz) > 0.0) {
        normal = -normal;
    }
    float light = 0.5 + 0.5 * max(dot(normal, uLight), 0.0);
    vec4 color = aColor * aVertexColor;
    float fog = clamp((length(eye.xyz) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    vColor = vec4(mix(color.rgb * light, uFogColor, fog), color.a);
    gl_Position = uProjection * eye;
}
)";

constexpr const char* LitFragmentShader = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// One triangle over the whole viewport, made from the vertex index: the reference frame's sky
// and bars, drawn first with no depth test.
constexpr const char* SkyVertexShader = R"(
out float vHeight;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = corner.y * 0.5;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The triangle's corners lie at clip heights -1, -1 and 3, where vHeight is 0, 0 and 1. The
// viewport's top edge, at 1, therefore gets 0.5: half way from the bottom colour to the top one,
// as in the window's sky.
constexpr const char* SkyFragmentShader = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    fragColor = mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0));
}
)";

// From above, a little from the right and from the camera's side of the track.
constexpr Engine::Vec3 TowardsLight{0.35f, 1.0f, -0.45f};
constexpr float WorldTextPixels = 96.0f;
// These three must agree with the layout locations in the mesh shaders: an instance takes 1 to 5,
// four matrix columns and a colour, and the vertex's own colour and normal follow.
constexpr GLuint InstanceFirstLocation = 1;
constexpr GLuint VertexColorLocation = 6;
constexpr GLuint NormalLocation = 7;

void SetMatrix(GLint location, const Engine::Mat4& matrix) { glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m); }

// The view looks down its negative z, so the sign is turned to make depth grow with the distance
// ahead.
float ViewDepth(const Engine::Mat4& view, Engine::Vec3 point) { return -view.TransformPoint(point).z; }

// A box as Mesh::Box made it, with no painted faces: the unit cube scaled draws it alike.
bool IsPlainBox(const Engine::Mesh& mesh) {
    // Painted faces would lose their colours if the unit cube stood in for them, and a two-sided
    // mesh would have its back faces culled. A zero boxSize marks a mesh that is not a box.
    return mesh.boxSize != Engine::Vec3{} && mesh.colors.empty() && !mesh.twoSided;
}
}  // namespace

GlWorldRenderer::GlWorldRenderer(GlQuadRenderer& quadRenderer, TextTextureCache& textCache)
    : quads(quadRenderer),
      texts(textCache),
      meshProgram(MeshVertexShader, MeshFragmentShader),
      litProgram(LitVertexShader, LitFragmentShader),
      skyProgram(SkyVertexShader, SkyFragmentShader),
      unitCube(Engine::Mesh::Box("unit-cube", Engine::Vec3::One())) {
    // The sky's triangle reads no attributes, but a core profile still wants a vertex array bound
    // to draw, so this one stays empty.
    glGenVertexArrays(1, &skyVertexArray);
    glGenBuffers(1, &instanceBuffer);
    items.reserve(4096);
    instances.reserve(4096);
    batches.reserve(256);
}

// Needs the GL context still current. A mesh without colours or normals holds 0 for those buffers,
// which glDeleteBuffers ignores.
GlWorldRenderer::~GlWorldRenderer() {
    for (auto& [mesh, gpu] : meshes) {
        glDeleteBuffers(1, &gpu.positions);
        glDeleteBuffers(1, &gpu.colors);
        glDeleteBuffers(1, &gpu.normals);
        glDeleteBuffers(1, &gpu.indices);
        glDeleteVertexArrays(1, &gpu.vertexArray);
    }
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteVertexArrays(1, &skyVertexArray);
}

// A point is in view when each of its clip coordinates lies between -w and w, so w + x >= 0 and w
// - x >= 0 give two planes, and y and z likewise. Each plane is thus the matrix's last row plus or
// minus another row. The matrix is stored by columns, hence the steps of 4. The normals are not of
// unit length, which is enough for Sees, as it only looks at a sign.
GlWorldRenderer::Frustum GlWorldRenderer::Frustum::Of(const Engine::Mat4& viewProjection) {
    const float* m = viewProjection.m;
    auto row = [m](int r) { return std::array<float, 4>{m[r], m[4 + r], m[8 + r], m[12 + r]}; };
    std::array<float, 4> w = row(3);
    Frustum frustum;
    for (int axis = 0; axis < 3; ++axis) {
        std::array<float, 4> r = row(axis);
        for (int side = 0; side < 2; ++side) {
            float sign = side == 0 ? 1.0f : -1.0f;
            int plane = axis * 2 + side;
            frustum.normals[plane] = {w[0] + sign * r[0], w[1] + sign * r[1], w[2] + sign * r[2]};
            frustum.offsets[plane] = w[3] + sign * r[3];
        }
    }
    return frustum;
}

// Reach is how far the box extends from its centre along the plane's normal. With a normal of (1,
// 0, 0), an offset of 5 and a centre at x = -7, an extent of 1 gives -1 and the box is out; an
// extent of 3 gives 1 and it stays. A box outside the view near a corner may pass all six planes:
// it is then drawn for nothing, but a visible one is not lost.
bool GlWorldRenderer::Frustum::Sees(const Engine::Bounds& bounds) const {
    Engine::Vec3 extents = bounds.Extents();
    for (int plane = 0; plane < 6; ++plane) {
        Engine::Vec3 n = normals[plane];
        float reach = std::abs(n.x) * extents.x + std::abs(n.y) * extents.y + std::abs(n.z) * extents.z;
        if (Engine::Vec3::Dot(n, bounds.center) + offsets[plane] + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

void GlWorldRenderer::DrawSky(Engine::Rgba top, Engine::Rgba bottom) {
    // With the test off GL writes no depth either, so this sky leaves the depth buffer as it was.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram.Id());
    glUniform4f(skyProgram.Uniform("uTop"), top.r, top.g, top.b, 1.0f);
    glUniform4f(skyProgram.Uniform("uBottom"), bottom.r, bottom.g, bottom.b, 1.0f);
    glBindVertexArray(skyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

// Finds a mesh by its address and reads its arrays only on first use, so a mesh must keep its
// address and its contents for as long as this renderer may draw it.
const GlWorldRenderer::GpuMesh& GlWorldRenderer::Upload(const Engine::Mesh& mesh) {
    auto found = meshes.find(&mesh);
    if (found != meshes.end()) {
        return found->second;
    }
    GpuMesh gpu;
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Entries are not removed while the renderer lives, so the map's size is a number no earlier
    // mesh has: 0, then 1, and so on. SortItems needs it unique to bring a mesh's instances
    // together.
    gpu.order = static_cast<uint32_t>(meshes.size());
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.positions);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.positions);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.positions.size() * sizeof(Engine::Vec3)),
                 mesh.positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Engine::Vec3), nullptr);
    // Only a full set, one colour a vertex, is enabled: a shorter one would be read past its end.
    // Otherwise the array stays disabled and DrawItems supplies a constant; normals are treated
    // the same way.
    if (mesh.colors.size() == mesh.positions.size() && !mesh.colors.empty()) {
        glGenBuffers(1, &gpu.colors);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.colors.size() * sizeof(Engine::Rgba)),
                     mesh.colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(VertexColorLocation);
        glVertexAttribPointer(VertexColorLocation, 4, GL_FLOAT, GL_FALSE, sizeof(Engine::Rgba), nullptr);
    }
    if (mesh.normals.size() == mesh.positions.size() && !mesh.normals.empty()) {
        glGenBuffers(1, &gpu.normals);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.normals);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.normals.size() * sizeof(Engine::Vec3)),
                     mesh.normals.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(NormalLocation);
        glVertexAttribPointer(NormalLocation, 3, GL_FLOAT, GL_FALSE, sizeof(Engine::Vec3), nullptr);
    }
    glGenBuffers(1, &gpu.indices);
    // The index buffer's binding is kept in the vertex array, so it must be bound while that is,
    // and left bound until the array is released below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // A divisor of 1 moves these on once an instance instead of once a vertex. Their pointers are
    // left to DrawRange, since each run starts elsewhere in the instance buffer.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(InstanceFirstLocation + i);
        glVertexAttribDivisor(InstanceFirstLocation + i, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(&mesh, gpu).first->second;
}

void GlWorldRenderer::Collect(Engine::Runtime& runtime, const Engine::Mat4& view, const Frustum& frustum) {
    items.clear();
    const Engine::Mesh* lastMesh = nullptr;
    const GpuMesh* lastGpu = nullptr;
    for (const Engine::MeshRenderer* renderer : runtime.Renderables().meshRenderers) {
        if (!renderer->enabled || !renderer->IsActive()) {
            continue;
        }
        const Engine::Mesh* mesh = renderer->DrawMesh();
        const Engine::Material* material = renderer->DrawMaterial();
        if (mesh == nullptr || material == nullptr || mesh->indices.empty()) {
            continue;
        }
        const Engine::Bounds& bounds = renderer->WorldBounds();
        // Tested before the matrix and the upload, so an unseen object costs neither, and its mesh
        // reaches the GPU only once it comes into view.
        if (economy && !frustum.Sees(bounds)) {
            continue;
        }
        Engine::Mat4 model = renderer->Owner().WorldMatrix();
        // Every box, whatever its size, is the one unit cube scaled: one call for them all.
        if (IsPlainBox(*mesh)) {
            // The scaling stands on the right so that it acts first, in the box's own space,
            // before the object turns and moves it: for a box of 2 by 1 by 4, the cube's edge
            // along z becomes 4 long.
            model = model * Engine::Mat4::Scaling(mesh->boxSize);
            mesh = &unitCube;
        }
        // Runs of one mesh are common (the pools): one look-up for each run.
        if (mesh != lastMesh) {
            lastMesh = mesh;
            lastGpu = &Upload(*mesh);
        }
        // An alpha just under 1 still counts as opaque, so rounding does not send a solid object
        // to the blended pass.
        items.push_back({mesh, lastGpu, material->color.a < 0.999f, ViewDepth(view, bounds.center), model,
                         material->color});
    }
    CollectParticles(runtime, view, frustum);
    SortItems();
}

// Adds the particles behind the meshes in the same list. They use the same cube as the plain
// boxes, so after the sort both share batches. Particles that ParticleAt refuses, or that have no
// size, are passed over.
void GlWorldRenderer::CollectParticles(Engine::Runtime& runtime, const Engine::Mat4& view, const Frustum& frustum) {
    const GpuMesh* cube = &Upload(unitCube);
    for (const Engine::ParticleEffect* effect : runtime.Renderables().particleEffects) {
        if (!effect->IsActive() || !effect->IsPlaying()) {
            continue;
        }
        for (int i = 0; i < effect->particleCount; ++i) {
            Engine::Vec3 position;
            float size = 0.0f;
            if (!effect->ParticleAt(i, position, size) || size <= 0.0f) {
                continue;
            }
            if (economy && !frustum.Sees({position, Engine::Vec3::One() * size})) {
                continue;
            }
            Engine::Mat4 model = Engine::Mat4::Translation(position) * Engine::Mat4::Scaling(Engine::Vec3::One() * size);
            items.push_back({&unitCube, cube, effect->color.a < 0.999f, ViewDepth(view, position), model, effect->color});
        }
    }
}

void GlWorldRenderer::SortItems() {
    // Opaque first, then the see-through ones; each kind grouped by mesh, the opaque instances
    // of a mesh nearest first, the see-through ones farthest first, so the nearer shows over
    // what is behind it.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.transparent != b.transparent) {
            return !a.transparent;
        }
        if (a.gpu->order != b.gpu->order) {
            return a.gpu->order < b.gpu->order;
        }
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });
    // With nothing see-through this equals the item count, and every batch then counts as opaque.
    firstTransparent = static_cast<size_t>(
        std::find_if(items.begin(), items.end(), [](const Item& item) { return item.transparent; }) - items.begin());
    batches.clear();
    for (size_t start = 0; start < items.size();) {
        size_t stop = start + 1;
        // The extra test cuts a run where the see-through items begin, as one mesh may stand on
        // both sides: three opaque cubes followed by two see-through ones make the batches 0 to 3
        // and 3 to 5.
        while (stop < items.size() && items[stop].mesh == items[start].mesh && stop != firstTransparent) {
            ++stop;
        }
        // The first item is the nearest in an opaque run only. In a see-through run it is the
        // farthest, but those batches are not sorted by it.
        batches.push_back({start, stop, items[start].depth});
        start = stop;
    }
    // Only the batches change places here; the items stay, so begin and end remain right. The
    // see-through batches keep their place at the end, where DrawItems looks for them.
    if (economy) {
        // The mesh with the nearest instance goes first, so what is behind it fails the depth test.
        auto opaqueEnd = std::find_if(batches.begin(), batches.end(),
                                      [this](const Batch& batch) { return batch.begin >= firstTransparent; });
        // Ties keep the mesh order; std::sort, since a stable sort would take a buffer from the heap.
        std::sort(batches.begin(), opaqueEnd, [](const Batch& a, const Batch& b) {
            return a.nearest != b.nearest ? a.nearest < b.nearest : a.begin < b.begin;
        });
    }
}

void GlWorldRenderer::Draw(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect, const Sky& sky) {
    if (economy) {
        // Comes before everything else, as it covers every pixel and lays the depth the meshes are
        // tested against. It also leaves the game's viewport set for them.
        windowSky.Draw(sky);
        ++drawCalls;
        // A software rasterizer only starts on what was flushed: its threads fill the sky, a
        // third of their frame, while this one collects the world and bins it.
        if (softwareRasterizer) {
            glFlush();
        }
    }
    Engine::Mat4 view = camera.ViewMatrix();
    // Taken from projection times view, the planes lie in world space, so world bounds are tested
    // as they are.
    Collect(runtime, view, Frustum::Of(camera.ProjectionMatrix(aspect) * view));
    if (!economy) {
        DrawSky(camera.backgroundTop, camera.backgroundBottom);
    }
    DrawItems(camera, aspect);
    DrawTexts(runtime, camera, aspect);
}

void GlWorldRenderer::UploadInstances() {
    instances.clear();
    for (const Item& item : items) {
        Instance instance;
        std::copy(std::begin(item.model.m), std::end(item.model.m), instance.model);
        instance.color[0] = item.color.r;
        instance.color[1] = item.color.g;
        instance.color[2] = item.color.b;
        instance.color[3] = item.color.a;
        instances.push_back(instance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(Instance));
    // Grows to at least twice its size, so a slowly rising count does not reallocate each frame.
    // An instance is 80 bytes: 100 of them make a buffer of 8000, and a frame with 110, needing
    // 8800, raises it to 16000. The old contents are lost, but the whole list is written again
    // below.
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max<GLsizeiptr>(bytes, 2 * instanceCapacity);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }
}

void GlWorldRenderer::DrawItems(const Engine::Camera& camera, float aspect) {
    UploadInstances();
    Engine::Mat4 view = camera.ViewMatrix();
    // The shaders work out normals in eye space, so the light's direction is turned into that
    // space too.
    Engine::Vec3 light = view.TransformVector(TowardsLight.Normalized()).Normalized();
    const GlProgram& program = economy ? litProgram : meshProgram;
    glUseProgram(program.Id());
    SetMatrix(program.Uniform("uView"), view);
    SetMatrix(program.Uniform("uProjection"), camera.ProjectionMatrix(aspect));
    glUniform3f(program.Uniform("uLight"), light.x, light.y, light.z);
    Engine::Rgba fog = camera.backgroundBottom;
    glUniform3f(program.Uniform("uFogColor"), fog.r, fog.g, fog.b);
    // The fog is complete by the far plane at the latest, so objects fade out before they are cut
    // off. With a far plane at 80 it runs from 35 to 80, and a point at 57.5 is half fogged.
    glUniform2f(program.Uniform("uFog"), FogStart, std::min(FogEnd, camera.farPlane));
    // Meshes without painted faces read this constant in place of the disabled array, and
    // a mesh without normals is lit from above.
    glVertexAttrib4f(VertexColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(NormalLocation, 0.0f, 1.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    size_t firstTransparentBatch = static_cast<size_t>(
        std::find_if(batches.begin(), batches.end(), [this](const Batch& batch) { return batch.begin >= firstTransparent; }) -
        batches.begin());
    DrawBatches(0, firstTransparentBatch);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still hidden by the opaque ones in front of them, but write no
    // depth, so they do not cut out others drawn later behind them.
    glDepthMask(GL_FALSE);
    DrawBatches(firstTransparentBatch, batches.size());
    glDepthMask(GL_TRUE);
    // DrawRange may have left culling on, which could drop the text's quads.
    glDisable(GL_CULL_FACE);
}

void GlWorldRenderer::DrawBatches(size_t begin, size_t end) {
    for (size_t batch = begin; batch < end; ++batch) {
        DrawRange(batches[batch].begin, batches[batch].end);
    }
}

void GlWorldRenderer::DrawRange(size_t start, size_t stop) {
    // The first item speaks for the whole run, since SortItems keeps to one mesh and one kind of
    // transparency in a batch.
    const Engine::Mesh& mesh = *items[start].mesh;
    // The view's z flip turns the meshes' outward faces clockwise on the screen. A see-through
    // mesh shows its far faces through its near ones, so it keeps them.
    if (economy && !mesh.twoSided && !items[start].transparent) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    const GpuMesh& gpu = *items[start].gpu;
    glBindVertexArray(gpu.vertexArray);
    // A pointer call records the buffer bound at that moment into the bound vertex array, so both
    // bindings must come first. The draw call takes no first instance, so the pointers are moved
    // to the run's start instead: for a run from item 3 that is byte 240, and its colour, the
    // fifth column, is at 304.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto offset = static_cast<uintptr_t>(start * sizeof(Instance));
    for (GLuint column = 0; column < 5; ++column) {
        glVertexAttribPointer(InstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset + column * 4 * sizeof(float)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(stop - start));
    ++drawCalls;
}

// Runs after the meshes so that their depth can hide the text behind them.
void GlWorldRenderer::DrawTexts(Engine::Runtime& runtime, const Engine::Camera& camera, float aspect) {
    const auto& textMeshes = runtime.Renderables().textMeshes;
    if (textMeshes.empty()) {
        return;
    }
    Engine::Mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    Engine::Mat4 cameraToWorld = camera.ViewMatrix().AffineInverse();
    // The first two columns of the inverse view are the camera's right and up in the world; quads
    // spanned by them face the viewer however the camera turns.
    Engine::Vec3 right{cameraToWorld.m[0], cameraToWorld.m[1], cameraToWorld.m[2]};
    Engine::Vec3 up{cameraToWorld.m[4], cameraToWorld.m[5], cameraToWorld.m[6]};
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    quads.Begin();
    for (const Engine::TextMesh* text : textMeshes) {
        if (!text->IsActive()) {
            continue;
        }
        const TextTextureCache::Entry* entry = texts.Get(text->text, static_cast<int>(WorldTextPixels), true);
        if (entry == nullptr) {
            continue;
        }
        // A line of text is characterSize high in the world: at a size of 0.5 and a line height of
        // 100 pixels, a pixel is 0.005 units, and a text 300 pixels wide spans 1.5.
        float worldPerPixel = text->characterSize / static_cast<float>(entry->lineHeight);
        Engine::Vec3 across = right * (static_cast<float>(entry->width) * worldPerPixel);
        Engine::Vec3 upward = up * (static_cast<float>(entry->height) * worldPerPixel);
        // Half the width and height back from the object's position, which puts the text's centre
        // there.
        Engine::Vec3 corner = text->Owner().Position() - across * 0.5f - upward * 0.5f;
        // Columns: the quad's x and y edges, an unused z, and its lower-left corner.
        Engine::Mat4 model;
        float columns[16] = {across.x, across.y, across.z, 0, upward.x, upward.y, upward.z, 0,
                             0,        0,        1,        0, corner.x, corner.y, corner.z, 1};
        std::copy(std::begin(columns), std::end(columns), model.m);
        quads.Draw(viewProjection * model, text->color, entry->texture, entry->uv);
    }
    // Before the depth mask goes back on, so that whatever the quads still hold goes out under the
    // state set for them.
    quads.Flush();
    glDepthMask(GL_TRUE);
}

}  // namespace Gl
