/*
 * Evaluates easing curves as pure functions of t, with MatchedLerpType choosing one by its enum
 * value. The polynomial curves and the linear one work wholly in floats, while the elastic ones
 * share ElasticTerm for their sine step. Every curve gives 0 at t = 0 and 1 at t = 1, up to
 * rounding, and the two-part curves meet at 0.5 in the middle.
 */
#include "track/EasyType.h"

#include <cmath>

namespace {
// Sine, product and offset in doubles, the result rounded once to a float.
float ElasticTerm(float factor, float angle, double offset) {
    return static_cast<float>(static_cast<double>(factor) * std::sin(static_cast<double>(angle)) + offset);
}
}  // namespace

float EasyType::Liner(float t) { return t; }

float EasyType::EaseInQuad(float t) { return t * t; }

float EasyType::EaseOutQuad(float t) { return (2.0f - t) * t; }

float EasyType::EaseInOutQuad(float t) {
    if (t < 0.5f) {
        return 2.0f * t * t;
    }
    // Joins the first half without a jump: at t = 0.5 this is (4 - 1) * 0.5 - 1 = 0.5, the same as
    // 2 * 0.25.
    return (4.0f - 2.0f * t) * t - 1.0f;
}

float EasyType::EaseInCubic(float t) { return t * t * t; }

float EasyType::EaseOutCubic(float t) {
    float u = t - 1.0f;
    return u * u * u + 1.0f;
}

float EasyType::EaseInOutCubic(float t) {
    if (t < 0.5f) {
        return 4.0f * t * t * t;
    }
    return (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
}

float EasyType::EaseInQuart(float t) { return t * t * t * t; }

float EasyType::EaseOutQuart(float t) {
    float u = t - 1.0f;
    // An even power loses the sign of u, so it is subtracted from 1; the cubic and quint versions
    // keep the sign and add.
    return 1.0f - u * u * u * u;
}

float EasyType::EaseInOutQuart(float t) {
    if (t < 0.5f) {
        return 8.0f * t * t * t * t;
    }
    float u = t - 1.0f;
    return 1.0f - 8.0f * u * u * u * u;
}

float EasyType::EaseInQuint(float t) { return t * t * t * t * t; }

float EasyType::EaseOutQuint(float t) {
    float u = t - 1.0f;
    return 1.0f + u * u * u * u * u;
}

float EasyType::EaseInOutQuint(float t) {
    if (t < 0.5f) {
        return 16.0f * t * t * t * t * t;
    }
    float u = t - 1.0f;
    return 1.0f + 16.0f * u * u * u * u * u;
}

// The elastic formulas divide by zero at one point each; there they take their limit.
float EasyType::EaseInElastic(float t) {
    if (t == 0.0f) {
        return 0.0f;
    }
    // Near t = 0 the product tends to -0.04 / t * 25t = -1, which the offset of 1 brings to 0. The
    // curve can overshoot: at t = 0.2 it is -0.16 * sin(5) + 1, about 1.15.
    return ElasticTerm(0.04f - 0.04f / t, 25.0f * t, 1.0);
}

float EasyType::EaseOutElastic(float t) {
    if (t == 1.0f) {
        return 1.0f;
    }
    return ElasticTerm(0.04f * t / (t - 1.0f), 25.0f * (t - 1.0f), 0.0);
}

float EasyType::EaseInOutElastic(float t) {
    if (t == 0.5f) {
        return 0.5f;
    }
    // Both halves tend to 0.5 as u nears 0: the first through 0.01 * 50, the second through 1 -
    // 0.01 * 50.
    float u = t - 0.5f;
    if (u < 0.0f) {
        return ElasticTerm(0.02f + 0.01f / u, 50.0f * u, 0.0);
    }
    return ElasticTerm(0.02f - 0.01f / u, 50.0f * u, 1.0);
}

float EasyType::MatchedLerpType(LerpType lerpType, float t) {
    switch (lerpType) {
        case LerpType::Liner: return Liner(t);
        case LerpType::EaseInQuad: return EaseInQuad(t);
        case LerpType::EaseOutQuad: return EaseOutQuad(t);
        case LerpType::EaseInOutQuad: return EaseInOutQuad(t);
        case LerpType::EaseInCubic: return EaseInCubic(t);
        case LerpType::EaseOutCubic: return EaseOutCubic(t);
        case LerpType::EaseInOutCubic: return EaseInOutCubic(t);
        case LerpType::EaseInQuart: return EaseInQuart(t);
        case LerpType::EaseOutQuart: return EaseOutQuart(t);
        case LerpType::EaseInOutQuart: return EaseInOutQuart(t);
        case LerpType::EaseInQuint: return EaseInQuint(t);
        case LerpType::EaseOutQuint: return EaseOutQuint(t);
        case LerpType::EaseInOutQuint: return EaseInOutQuint(t);
        case LerpType::EaseInElastic: return EaseInElastic(t);
        case LerpType::EaseOutElastic: return EaseOutElastic(t);
        case LerpType::EaseInOutElastic: return EaseInOutElastic(t);
    }
    return t;
}
