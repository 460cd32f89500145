#pragma once

#include <cmath>
#include <cstdint>

namespace Engine {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }

    constexpr Vec3 operator+(Vec3 other) const { return {x + other.x, y + other.y, z + other.z}; }
    constexpr Vec3 operator-(Vec3 other) const { return {x - other.x, y - other.y, z - other.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vec3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    constexpr Vec3& operator+=(Vec3 other) { return *this = *this + other; }
    constexpr Vec3& operator-=(Vec3 other) { return *this = *this - other; }
    constexpr Vec3& operator*=(float factor) { return *this = *this * factor; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const;
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Unclamped: callers clamp the fraction where they need to.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

constexpr Vec3 operator*(float factor, Vec3 v) { return v * factor; }

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr bool operator==(const Vec2&) const = default;
};

struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Rgba&) const = default;
};

// Axis-aligned box in world units, given by its centre and full size.
struct Bounds {
    Vec3 center;
    Vec3 size;

    constexpr Vec3 Extents() const { return size * 0.5f; }
    constexpr Vec3 Min() const { return center - Extents(); }
    constexpr Vec3 Max() const { return center + Extents(); }
    static Bounds FromMinMax(Vec3 min, Vec3 max);
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds& other) const;
    // Distance along a unit direction to the first face crossed, or a negative value on a miss.
    float RayEntryDistance(Vec3 origin, Vec3 direction) const;
    void Encapsulate(const Bounds& other);
};

namespace Math {

constexpr float Pi = 3.14159265358979323846f;
constexpr float DegToRad = Pi / 180.0f;

constexpr float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
constexpr int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounds halves to the even neighbour, as banker's rounding does (2.5 -> 2, 3.5 -> 4).
float RoundHalfToEven(float value);
int RoundHalfToEvenToInt(float value);

// Sine, cosine and tangent through the double-precision functions, rounded once: the float ones
// of glibc and of the web's C library differ in the last bit, the double ones round alike, so
// the desktop and the web play the same run.
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);

// Critically damped spring towards target, no speed limit. Updates velocity; never overshoots.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace Math

// Column-major 4x4 affine matrix, for transforms and the renderer.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Translation(Vec3 t);
    static Mat4 Scaling(Vec3 s);
    // Euler angles in degrees, applied z first, then x, then y.
    static Mat4 RotationEuler(Vec3 degrees);
    static Mat4 Trs(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);

    Mat4 operator*(const Mat4& other) const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;
    Mat4 AffineInverse() const;
    Vec3 GetTranslation() const { return {m[12], m[13], m[14]}; }
};

}  // namespace Engine
