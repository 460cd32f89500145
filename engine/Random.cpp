/*
 * Draws numbers from four 64-bit words kept in the current Runtime, which must exist first.
 * Integer, float and raw draws share one generator step, so each draw moves the sequence for the
 * others, and results repeat only for the same seed and order of calls.
 */
#include "engine/Random.h"

#include "engine/Runtime.h"

namespace Engine {

namespace {
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// `k` must stay within 1..63: at 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    auto& s = Runtime::Current().RandomState();
    // `mix` advances on each call, so the four words differ and cannot all be zero, a state the
    // generator would never leave.
    uint64_t mix = seed;
    for (auto& word : s) {
        word = SplitMix(mix);
    }
}

uint64_t Random::Next64() {
    // xoshiro256** core.
    auto& s = Runtime::Current().RandomState();
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

uint32_t Random::NextBits() { return static_cast<uint32_t>(Next64() >> 32); }

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    // An empty range returns without a draw, leaving the sequence where it was.
    if (minInclusive >= maxExclusive) {
        return minInclusive;
    }
    // Width in 64 bits: the span of two 32-bit ints does not fit in 32.
    uint64_t width = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Range(-3, 4) has width 7, so the offset is 0..6 and the result -3..3.
    uint64_t offset = Next64() % width;
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Value() {
    // 24 bits over 2^24 - 1 steps so that both 0 and 1 are reachable.
    uint32_t bits = NextBits() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Negated so that a NaN bound also returns here.
    if (!(minInclusive < maxInclusive)) {
        return minInclusive;
    }
    float t = Value();
    float result = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding must not step outside the bounds.
    if (result > maxInclusive) {
        return maxInclusive;
    }
    if (result < minInclusive) {
        return minInclusive;
    }
    return result;
}

}  // namespace Engine
