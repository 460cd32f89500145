#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Engine {

// A triangle mesh generated in code; flat normals per face. A mesh may colour its faces: the
// renderer multiplies each vertex colour with the material's, so a material of white shows the
// faces as painted and any other tints them all alike.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    // Empty, or one per position.
    std::vector<Rgba> colors;
    std::vector<uint32_t> indices;
    Bounds localBounds;
    // An open surface, seen from both sides; closed meshes have their back faces culled.
    bool twoSided = false;
    // Set by Box: its size, so a renderer may draw every box as one unit cube scaled by it, in
    // one call; zero for any other mesh.
    Vec3 boxSize;

    static Mesh Box(std::string name, Vec3 size);
    static Mesh Sphere(std::string name, float radius, int rings, int segments);
    static Mesh Cylinder(std::string name, float radius, float height, int segments);
    // A flat round face in the XZ plane, facing up: what a cylinder of no height shows from
    // above, in a quarter of the triangles.
    static Mesh Disc(std::string name, float radius, int segments);
    // A flat rectangle in the XZ plane about the origin, facing up: a box's top face alone.
    static Mesh Rectangle(std::string name, float width, float length);

    // For meshes built face by face: a counter-clockwise triangle (seen from outside) of one colour.
    void AddColoredTriangle(Vec3 a, Vec3 b, Vec3 c, Rgba color);
    void ComputeBounds();

private:
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
};

}  // namespace Engine
