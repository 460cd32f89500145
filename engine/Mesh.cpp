/*
 * Builds triangle meshes in code and measures their local bounds. Each face goes through
 * AddTriangle, which gives it three vertices of its own, so neighbouring faces keep separate flat
 * normals and the indices simply count upwards. The shape builders add their faces and then call
 * ComputeBounds. A caller that adds coloured faces must do the same, since adding a face does not
 * update the box.
 */
#include "engine/Mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// The cross product points to the side from which a, b and c run counter-clockwise, so swapping
// two corners turns the face round.
void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 normal = Vec3::Cross(b - a, c - a).Normalized();
    for (Vec3 p : {a, b, c}) {
        indices.push_back(static_cast<uint32_t>(positions.size()));
        positions.push_back(p);
        normals.push_back(normal);
    }
}

// Colours are brought level with the positions before the triangle goes in, so the three new ones
// land on its own vertices: after two plain triangles the list is padded to 6, then grows to 9.
void Mesh::AddColoredTriangle(Vec3 a, Vec3 b, Vec3 c, Rgba color) {
    // Faces added before the first coloured one stay white.
    colors.resize(positions.size());
    AddTriangle(a, b, c);
    colors.insert(colors.end(), 3, color);
}

void Mesh::ComputeBounds() {
    if (positions.empty()) {
        localBounds = {};
        return;
    }
    // Starts from a real vertex, not the origin: for x values from 2 to 5, a start of zero would
    // stretch the box down to 0.
    Vec3 lo = positions.front();
    Vec3 hi = positions.front();
    for (Vec3 p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    localBounds = Bounds::FromMinMax(lo, hi);
}

Mesh Mesh::Box(std::string meshName, Vec3 size) {
    Mesh mesh;
    mesh.name = std::move(meshName);
    Vec3 h = size * 0.5f;
    Vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                 {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    // Faces wound counter-clockwise seen from outside.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& f : faces) {
        mesh.AddTriangle(c[f[0]], c[f[1]], c[f[2]]);
        mesh.AddTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
    mesh.ComputeBounds();
    mesh.boxSize = size;
    return mesh;
}

Mesh Mesh::Sphere(std::string meshName, float radius, int rings, int segments) {
    Mesh mesh;
    mesh.name = std::move(meshName);
    // With one ring the two tests below would skip both triangles of each cell and leave the mesh
    // empty.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto point = [&](int ring, int segment) {
        float theta = Math::Pi * static_cast<float>(ring) / static_cast<float>(rings);
        float phi = 2.0f * Math::Pi * static_cast<float>(segment) / static_cast<float>(segments);
        return Vec3{radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                    radius * std::sin(theta) * std::sin(phi)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            Vec3 a = point(ring, segment);
            Vec3 b = point(ring + 1, segment);
            Vec3 c = point(ring + 1, segment + 1);
            Vec3 d = point(ring, segment + 1);
            // On the first ring a and d are both the top pole, and on the last b and c meet at the
            // bottom one, so the triangle without area is left out. Four rings and 8 segments give
            // 48 triangles, not 64.
            if (ring != 0) {
                mesh.AddTriangle(a, d, c);
            }
            if (ring != rings - 1) {
                mesh.AddTriangle(a, c, b);
            }
        }
    }
    mesh.ComputeBounds();
    // The poles and equator are exact, so the bounds are the sphere's own.
    mesh.localBounds = {Vec3::Zero(), Vec3::One() * (2.0f * radius)};
    return mesh;
}

Mesh Mesh::Cylinder(std::string meshName, float radius, float height, int segments) {
    Mesh mesh;
    mesh.name = std::move(meshName);
    segments = std::max(segments, 3);
    float top = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * Math::Pi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2.0f * Math::Pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 p0{radius * std::cos(a0), 0.0f, radius * std::sin(a0)};
        Vec3 p1{radius * std::cos(a1), 0.0f, radius * std::sin(a1)};
        Vec3 up{0.0f, top, 0.0f};
        // p0 and p1 lie at mid-height; adding or subtracting up gives the two rims. The caps take
        // the rim points in opposite orders, so one faces up and the other down.
        mesh.AddTriangle(p0 - up, p0 + up, p1 + up);
        mesh.AddTriangle(p0 - up, p1 + up, p1 - up);
        mesh.AddTriangle(up, p1 + up, p0 + up);
        mesh.AddTriangle(-up, p0 - up, p1 - up);
    }
    mesh.ComputeBounds();
    return mesh;
}

Mesh Mesh::Disc(std::string meshName, float radius, int segments) {
    Mesh mesh;
    mesh.name = std::move(meshName);
    segments = std::max(segments, 3);
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * Math::Pi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2.0f * Math::Pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        // Growing angles turn from +x towards +z, clockwise seen from above, so the later point
        // comes first to make the face look up.
        mesh.AddTriangle(Vec3::Zero(), {radius * std::cos(a1), 0.0f, radius * std::sin(a1)},
                         {radius * std::cos(a0), 0.0f, radius * std::sin(a0)});
    }
    mesh.twoSided = true;
    mesh.ComputeBounds();
    return mesh;
}

Mesh Mesh::Rectangle(std::string meshName, float width, float length) {
    Mesh mesh;
    mesh.name = std::move(meshName);
    float x = width * 0.5f;
    float z = length * 0.5f;
    mesh.AddTriangle({-x, 0.0f, -z}, {-x, 0.0f, z}, {x, 0.0f, z});
    mesh.AddTriangle({-x, 0.0f, -z}, {x, 0.0f, z}, {x, 0.0f, -z});
    mesh.twoSided = true;
    mesh.ComputeBounds();
    return mesh;
}

}  // namespace Engine
