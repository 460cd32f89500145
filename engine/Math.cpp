/*
 * Implements the vector, box, damping and 4x4 matrix calculations. Matrices are column-major, with
 * element (row, col) at m[col * 4 + row] and the translation in m[12] to m[14]. They act on column
 * vectors, so in A * B the transform B applies first. The matrix factories write only the elements
 * that differ from identity and rely on a default Mat4 being the identity.
 */
#include "engine/Math.h"

#include <algorithm>

namespace Engine {

Vec3 Vec3::Normalized() const {
    float length = Length();
    // A vector this short has no usable direction, so the result is zero instead of a division by
    // almost nothing.
    if (length <= 1e-12f) {
        return Zero();
    }
    return *this / length;
}

// Stores the centre and the full size: min 2 and max 6 give centre 4 and size 4.
Bounds Bounds::FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, max - min}; }

bool Bounds::Contains(Vec3 p) const {
    Vec3 lo = Min();
    Vec3 hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vec3 aLo = Min();
    Vec3 aHi = Max();
    Vec3 bLo = other.Min();
    Vec3 bHi = other.Max();
    // Touching faces count: [0, 1] and [1, 2] intersect.
    return aLo.x <= bHi.x && aHi.x >= bLo.x && aLo.y <= bHi.y && aHi.y >= bLo.y && aLo.z <= bHi.z &&
           aHi.z >= bLo.z;
}

// Narrows the stretch of the ray that lies between each pair of faces; an empty stretch is a miss,
// given as -1. The result is in multiples of direction's length: from -5 towards a box spanning -1
// to 1, direction 1 gives 4 and direction 2 gives 2.
float Bounds::RayEntryDistance(Vec3 origin, Vec3 direction) const {
    const float lo[3] = {Min().x, Min().y, Min().z};
    const float hi[3] = {Max().x, Max().y, Max().z};
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    // Starting at 0 cuts off what lies behind the origin, so an origin inside the box gives 0 and
    // a box wholly behind is a miss.
    float tNear = 0.0f;
    float tFar = 3.4e38f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them, so it can hit only if the origin
        // already lies between them. Skipping the axis also avoids dividing by zero.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
                return -1.0f;
            }
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return -1.0f;
        }
    }
    return tNear;
}

void Bounds::Encapsulate(const Bounds& other) {
    Vec3 lo = Min();
    Vec3 hi = Max();
    Vec3 oLo = other.Min();
    Vec3 oHi = other.Max();
    *this = FromMinMax({std::min(lo.x, oLo.x), std::min(lo.y, oLo.y), std::min(lo.z, oLo.z)},
                       {std::max(hi.x, oHi.x), std::max(hi.y, oHi.y), std::max(hi.z, oHi.z)});
}

namespace Math {

// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
float RoundHalfToEven(float value) { return std::nearbyint(value); }

int RoundHalfToEvenToInt(float value) {
    float rounded = std::nearbyint(value);
    // Out-of-range and NaN inputs would be undefined in a plain cast.
    if (!(rounded > -2147483648.0f)) {
        // NaN fails the comparison above and lands here too; being unequal to itself, it gives 0,
        // while other values clamp to the lowest int.
        return rounded != rounded ? 0 : -2147483647 - 1;
    }
    if (rounded >= 2147483648.0f) {
        return 2147483647;
    }
    return static_cast<int>(rounded);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    float s = std::max(0.0001f, smoothTime);
    float omega = 2.0f / s;
    float x = omega * deltaTime;
    // Approximates exp(-x), so a long frame still decays instead of blowing up: x = 1 gives 1 /
    // 2.715, about 0.368.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vec3 result = target + (change + temp) * k;
    // A positive product means the step went past the target as seen from current, so it stops
    // there with no velocity left to swing back.
    if (Vec3::Dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Vec3::Zero();
    }
    return result;
}

}  // namespace Math

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

float Math::Sin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }
float Math::Cos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
float Math::Tan(float radians) { return static_cast<float>(std::tan(static_cast<double>(radians))); }

namespace {
// Axis 0 is x, 1 is y and anything else z. A turn of 90 degrees about z takes (1, 0, 0) to (0, 1,
// 0).
Mat4 RotationAxis(int axis, float degrees) {
    float c = Math::Cos(degrees * Math::DegToRad);
    float s = Math::Sin(degrees * Math::DegToRad);
    Mat4 r;
    if (axis == 0) {
        r.m[5] = c; r.m[6] = s; r.m[9] = -s; r.m[10] = c;
    } else if (axis == 1) {
        r.m[0] = c; r.m[2] = -s; r.m[8] = s; r.m[10] = c;
    } else {
        r.m[0] = c; r.m[1] = s; r.m[4] = -s; r.m[5] = c;
    }
    return r;
}
}  // namespace

Mat4 Mat4::RotationEuler(Vec3 degrees) {
    // A point is turned about z first, then x, then y; another order gives another orientation.
    return RotationAxis(1, degrees.y) * RotationAxis(0, degrees.x) * RotationAxis(2, degrees.z);
}

Mat4 Mat4::Trs(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    return Translation(position) * RotationEuler(eulerDegrees) * Scaling(scale);
}

// Looks along negative z and, after division by w, maps the near plane to -1 and the far plane to
// 1. The planes must differ and aspect must not be zero.
Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / Math::Tan(fovYDegrees * Math::DegToRad * 0.5f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    r.m[15] = 0.0f;
    return r;
}

// The target must differ from eye and up must not be parallel to the view direction, or Normalized
// yields zero axes and the matrix flattens space.
Mat4 Mat4::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).Normalized();
    Vec3 s = Vec3::Cross(f, up).Normalized();
    Vec3 u = Vec3::Cross(s, f);
    Mat4 r;
    r.m[0] = s.x; r.m[4] = s.y; r.m[8] = s.z;
    r.m[1] = u.x; r.m[5] = u.y; r.m[9] = u.z;
    r.m[2] = -f.x; r.m[6] = -f.y; r.m[10] = -f.z;
    r.m[12] = -Vec3::Dot(s, eye);
    r.m[13] = -Vec3::Dot(u, eye);
    r.m[14] = Vec3::Dot(f, eye);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * o.m[col * 4 + k];
            }
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

// The bottom row is ignored and nothing is divided by w, so this suits affine matrices, not the
// result of Perspective.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::AffineInverse() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix that flattens space has no inverse, so identity comes back. A uniform scale of 1e-7
    // already counts, as its determinant is 1e-21.
    if (std::fabs(det) < 1e-20f) {
        return Identity();
    }
    float inv = 1.0f / det;
    Mat4 r;
    r.m[0] = (e * i - f * h) * inv;
    r.m[4] = (c * h - b * i) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[1] = (f * g - d * i) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[9] = (c * d - a * f) * inv;
    r.m[2] = (d * h - e * g) * inv;
    r.m[6] = (b * g - a * h) * inv;
    r.m[10] = (a * e - b * d) * inv;
    // The old translation must pass through the inverted 3x3 before it is negated: scale 2 with
    // translation 6 inverts to scale 0.5 with translation -3.
    Vec3 t = r.TransformVector(GetTranslation());
    r.m[12] = -t.x;
    r.m[13] = -t.y;
    r.m[14] = -t.z;
    return r;
}

}  // namespace Engine
