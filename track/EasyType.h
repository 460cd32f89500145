#pragma once

// The easing curves of sliding obstacles, named by the integers the level bands store.
enum class LerpType : int {
    Liner = 0,
    EaseInQuad = 1,
    EaseOutQuad = 2,
    EaseInOutQuad = 3,
    EaseInCubic = 4,
    EaseOutCubic = 5,
    EaseInOutCubic = 6,
    EaseInQuart = 7,
    EaseOutQuart = 8,
    EaseInOutQuart = 9,
    EaseInQuint = 10,
    EaseOutQuint = 11,
    EaseInOutQuint = 12,
    EaseInElastic = 13,
    EaseOutElastic = 14,
    EaseInOutElastic = 15,
};

// Maps the elapsed fraction of a move to the fraction of the distance covered. Nothing is
// clamped: callers clamp where they need to. The polynomials are 32-bit products; the elastic
// curves take their factor and angle in 32 bits and the sine, product and offset in 64.
class EasyType {
public:
    EasyType() = delete;

    static float Liner(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);

    // The named curve at t; an integer that names no curve (negative, above 15) gives t.
    static float MatchedLerpType(LerpType lerpType, float t);
};
