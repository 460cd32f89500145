#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Engine {

// A triangle mesh generated in code; flat normals per face.
struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;
    Bounds localBounds;

    static Mesh Box(std::string name, Vec3 size);
    static Mesh Sphere(std::string name, float radius, int rings, int segments);
    static Mesh Cylinder(std::string name, float radius, float height, int segments);

private:
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c);
    void ComputeBounds();
};

}  // namespace Engine
