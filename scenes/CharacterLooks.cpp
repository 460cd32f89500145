#include "scenes/CharacterLooks.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace CharacterLooks {

namespace {

using Engine::Rgba;
using Engine::Vec3;
constexpr float Pi = Engine::Math::Pi;

// Where a face of a sphere lies: its centre's direction, and its ring and segment.
struct Face {
    Vec3 direction;
    int ring;
    int segment;
};
using Paint = std::function<Rgba(const Face&)>;

Vec3 SpherePoint(float radius, int ring, int rings, int segment, int segments) {
    float theta = Pi * static_cast<float>(ring) / static_cast<float>(rings);
    float phi = 2.0f * Pi * static_cast<float>(segment) / static_cast<float>(segments);
    return {radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta), radius * std::sin(theta) * std::sin(phi)};
}

// The ball's own box, whatever the mesh's extent inside it.
void UseBallBounds(Engine::Mesh& mesh) { mesh.localBounds = {Vec3::Zero(), Vec3::One() * (2.0f * BallRadius)}; }

void AddSphere(Engine::Mesh& mesh, float radius, int rings, int segments, const Paint& paint) {
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            Vec3 a = SpherePoint(radius, ring, rings, segment, segments);
            Vec3 b = SpherePoint(radius, ring + 1, rings, segment, segments);
            Vec3 c = SpherePoint(radius, ring + 1, rings, segment + 1, segments);
            Vec3 d = SpherePoint(radius, ring, rings, segment + 1, segments);
            // The middle of the face, so a pattern's edge runs between faces, not through them.
            Vec3 middle = SpherePoint(1.0f, 2 * ring + 1, 2 * rings, 2 * segment + 1, 2 * segments);
            Rgba color = paint({middle, ring, segment});
            if (ring != 0) {
                mesh.AddColoredTriangle(a, d, c, color);
            }
            if (ring != rings - 1) {
                mesh.AddColoredTriangle(a, c, b, color);
            }
        }
    }
}

Engine::Mesh PaintedSphere(std::string name, int rings, int segments, const Paint& paint) {
    Engine::Mesh mesh;
    mesh.name = std::move(name);
    AddSphere(mesh, BallRadius, rings, segments, paint);
    UseBallBounds(mesh);
    return mesh;
}

// Angle in radians between two unit directions.
float AngleBetween(Vec3 a, Vec3 b) { return std::acos(Engine::Math::Clamp(Vec3::Dot(a, b), -1.0f, 1.0f)); }

constexpr Rgba White{0.98f, 0.98f, 0.98f, 1.0f};
constexpr Rgba Black{0.08f, 0.07f, 0.09f, 1.0f};

}  // namespace

Engine::Mesh Pearl(std::string name) {
    return PaintedSphere(std::move(name), 12, 16, [](const Face&) { return White; });
}

Engine::Mesh Beach(std::string name) {
    static constexpr Rgba Wedges[] = {{0.92f, 0.16f, 0.18f, 1}, {1.0f, 0.82f, 0.12f, 1}, {0.15f, 0.45f, 0.92f, 1},
                                      {0.98f, 0.98f, 0.98f, 1}, {0.18f, 0.72f, 0.32f, 1}, {1.0f, 0.5f, 0.1f, 1}};
    return PaintedSphere(std::move(name), 12, 24, [](const Face& face) {
        if (face.ring == 0 || face.ring == 11) {
            return White;
        }
        return Wedges[face.segment / 4];
    });
}

Engine::Mesh Tiger(std::string name) {
    constexpr Rgba Orange{1.0f, 0.55f, 0.08f, 1.0f};
    return PaintedSphere(std::move(name), 14, 20, [Orange](const Face& face) {
        return face.ring % 2 == 1 && face.ring > 1 && face.ring < 12 ? Black : Orange;
    });
}

Engine::Mesh Ladybug(std::string name) {
    constexpr Rgba Red{0.9f, 0.1f, 0.1f, 1.0f};
    // Twelve spots at the corners of an icosahedron, spread evenly over the ball.
    constexpr float g = 1.618034f;
    static const Vec3 Spots[] = {{0, 1, g}, {0, -1, g}, {0, 1, -g}, {0, -1, -g}, {1, g, 0}, {-1, g, 0},
                                 {1, -g, 0}, {-1, -g, 0}, {g, 0, 1}, {-g, 0, 1}, {g, 0, -1}, {-g, 0, -1}};
    return PaintedSphere(std::move(name), 20, 32, [Red](const Face& face) {
        for (Vec3 spot : Spots) {
            if (AngleBetween(face.direction, spot.Normalized()) < 0.3f) {
                return Black;
            }
        }
        return Red;
    });
}

Engine::Mesh Duo(std::string name) {
    constexpr Rgba Mint{0.35f, 0.92f, 0.72f, 1.0f};
    constexpr Rgba Plum{0.32f, 0.12f, 0.52f, 1.0f};
    return PaintedSphere(std::move(name), 14, 20, [Mint, Plum](const Face& face) {
        if (face.ring == 6 || face.ring == 7) {
            return White;
        }
        return face.ring < 6 ? Mint : Plum;
    });
}

Engine::Mesh Ringo(std::string name) {
    constexpr float PlanetRadius = 0.36f;
    constexpr float RingInner = 0.41f;
    constexpr float Tilt = 24.0f * Engine::Math::DegToRad;
    Engine::Mesh mesh;
    mesh.name = std::move(name);
    AddSphere(mesh, PlanetRadius, 12, 20, [](const Face& face) {
        static constexpr Rgba Bands[] = {{0.96f, 0.8f, 0.5f, 1}, {0.86f, 0.55f, 0.3f, 1}, {0.98f, 0.9f, 0.7f, 1}};
        return Bands[face.ring % 3];
    });
    // A flat band tipped about the forward axis, so it reads as a ring from in front.
    constexpr Rgba RingColor{0.55f, 0.85f, 1.0f, 1.0f};
    constexpr int Segments = 40;
    auto tipped = [](float radius, float angle) {
        Vec3 flat{radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
        return Vec3{flat.x * std::cos(Tilt), flat.x * std::sin(Tilt), flat.z};
    };
    for (int s = 0; s < Segments; ++s) {
        float a0 = 2.0f * Pi * static_cast<float>(s) / Segments;
        float a1 = 2.0f * Pi * static_cast<float>(s + 1) / Segments;
        Rgba color = s % 2 == 0 ? RingColor : Rgba{0.4f, 0.7f, 0.95f, 1.0f};
        mesh.AddColoredTriangle(tipped(RingInner, a0), tipped(BallRadius, a0), tipped(BallRadius, a1), color);
        mesh.AddColoredTriangle(tipped(RingInner, a0), tipped(BallRadius, a1), tipped(RingInner, a1), color);
    }
    mesh.twoSided = true;
    UseBallBounds(mesh);
    return mesh;
}

Engine::Mesh Peeper(std::string name) {
    constexpr Rgba Yellow{1.0f, 0.86f, 0.15f, 1.0f};
    // The carousel's camera and the game's both look along +z, so the face looks back along -z.
    static const Vec3 Eyes[] = {Vec3{-0.36f, 0.28f, -0.89f}.Normalized(), Vec3{0.36f, 0.28f, -0.89f}.Normalized()};
    return PaintedSphere(std::move(name), 28, 40, [Yellow](const Face& face) {
        for (Vec3 eye : Eyes) {
            float angle = AngleBetween(face.direction, eye);
            // The pupils look a little down and inwards, at the player.
            Vec3 pupil = (eye + Vec3{-eye.x * 0.25f, -0.12f, 0.0f}).Normalized();
            if (AngleBetween(face.direction, pupil) < 0.13f) {
                return Black;
            }
            if (angle < 0.3f) {
                return White;
            }
        }
        return Yellow;
    });
}

Engine::Mesh Ruby(std::string name) {
    return PaintedSphere(std::move(name), 4, 8, [](const Face& face) {
        return (face.ring + face.segment) % 2 == 0 ? Rgba{0.9f, 0.08f, 0.25f, 1.0f} : Rgba{0.65f, 0.02f, 0.16f, 1.0f};
    });
}

Engine::Mesh Chrome(std::string name) {
    return PaintedSphere(std::move(name), 16, 24, [](const Face& face) {
        float y = face.direction.y;
        if (y > 0.12f) {
            // The sky: pale at the horizon, bluer overhead.
            float t = Engine::Math::Clamp01((y - 0.12f) / 0.88f);
            return Rgba{0.92f - 0.35f * t, 0.95f - 0.2f * t, 1.0f, 1.0f};
        }
        if (y > -0.08f) {
            return Rgba{0.2f, 0.22f, 0.26f, 1.0f};
        }
        float t = Engine::Math::Clamp01(-y);
        return Rgba{0.62f - 0.25f * t, 0.64f - 0.25f * t, 0.68f - 0.25f * t, 1.0f};
    });
}

Engine::Mesh Neon(std::string name) {
    constexpr Rgba Night{0.1f, 0.08f, 0.22f, 1.0f};
    constexpr Rgba Glow{0.3f, 1.0f, 0.95f, 1.0f};
    return PaintedSphere(std::move(name), 18, 24, [Night, Glow](const Face& face) {
        return face.ring % 4 == 2 || face.segment % 6 == 0 ? Glow : Night;
    });
}

}  // namespace CharacterLooks
