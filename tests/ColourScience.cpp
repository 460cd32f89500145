/*
 * Turns sRGB colours into numbers that tests can compare: perceived distance, luminance and
 * contrast. DeltaE sends both colours through SeenAs, which makes the channels linear, applies the
 * matrix of a colour-blind vision if one is asked for, and converts to XYZ and then to Lab.
 * Luminance and ContrastRatio use the same linear step but skip the vision and Lab stages. Alpha
 * counts only in Blend, so a translucent colour has to be blended before it is measured.
 */
#include "tests/ColourScience.h"

#include <algorithm>
#include <cmath>

namespace ColourScience {

namespace {

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

using Matrix = float[3][3];

// Machado, Oliveira and Fernandes 2009, severity 1, on linear RGB.
constexpr Matrix Deuteranope{{0.367322f, 0.860646f, -0.227968f},
                             {0.280085f, 0.672501f, 0.047413f},
                             {-0.011820f, 0.042940f, 0.968881f}};
constexpr Matrix Protanope{{0.152286f, 1.052583f, -0.204868f},
                           {0.114503f, 0.786281f, 0.099216f},
                           {-0.003882f, -0.048116f, 1.051998f}};

void Simulate(const Matrix& m, float (&rgb)[3]) {
    // The input is copied because each row needs all three old channels while rgb is being
    // overwritten. Results are clamped since the matrices can leave the range: pure blue gives a
    // protanope red of -0.204868, which becomes 0.
    float in[3] = {rgb[0], rgb[1], rgb[2]};
    for (int row = 0; row < 3; ++row) {
        rgb[row] = std::clamp(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2], 0.0f, 1.0f);
    }
}

// The straight piece keeps the slope finite near black. At t = 0 it gives 16/116, which makes L
// exactly 0.
float LabCurve(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }

}  // namespace

Lab SeenAs(Engine::Rgba color, Vision vision) {
    float rgb[3] = {Linear(color.r), Linear(color.g), Linear(color.b)};
    if (vision == Vision::Deuteranopia) {
        Simulate(Deuteranope, rgb);
    } else if (vision == Vision::Protanopia) {
        Simulate(Protanope, rgb);
    }
    float x = 0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2];
    float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    float z = 0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2];
    // Dividing by the white point brings white to about 1 on each axis, hence L near 100 and a and
    // b near 0. White's y is already 1 and needs no divisor.
    float fx = LabCurve(x / 0.95047f);
    float fy = LabCurve(y);
    float fz = LabCurve(z / 1.08883f);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float DeltaE(Engine::Rgba a, Engine::Rgba b, Vision vision) {
    Lab p = SeenAs(a, vision);
    Lab q = SeenAs(b, vision);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

float Luminance(Engine::Rgba color) {
    return 0.2126f * Linear(color.r) + 0.7152f * Linear(color.g) + 0.0722f * Linear(color.b);
}

float ContrastRatio(Engine::Rgba a, Engine::Rgba b) {
    // Sorting by luminance makes the order of the arguments irrelevant. White on black gives 1.05
    // / 0.05 = 21.
    float lighter = std::max(Luminance(a), Luminance(b));
    float darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05f) / (darker + 0.05f);
}

Engine::Rgba Blend(Engine::Rgba over, Engine::Rgba under) {
    auto mix = [&](float top, float bottom) { return top * over.a + bottom * (1.0f - over.a); };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 1.0f};
}

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Normal:
            break;
    }
    return "normal vision";
}

}  // namespace ColourScience
