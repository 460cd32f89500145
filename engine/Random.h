#pragma once

#include <cstdint>

namespace Engine {

// The game's one seedable random source (xoshiro128**-style, our own, repeatable on every
// compiler because it uses no standard distribution).
//
// Bounds: Range(int a, int b) draws from [a, b) and gives a when a >= b;
// Range(float a, float b) draws from [a, b] with both ends reachable and gives a when a >= b;
// Value() draws from [0, 1], both ends reachable.
class Random {
public:
    static void Seed(uint64_t seed);
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static uint32_t NextBits();

private:
    static uint64_t Next64();
};

}  // namespace Engine
