#include "app/FrameTimeText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "app/FloatText.h"

namespace {

// Beyond a second a frame the physics steps stop meaning anything a player would see.
constexpr float MaxFrameTime = 1.0f;
// Whole numbers up to here are exact in a float, so the division is the only rounding.
constexpr uint64_t MaxFractionPart = 1u << 24;

bool ParseWholePart(std::string_view text, uint64_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && value <= MaxFractionPart;
}

bool ParseDecimalOrFraction(std::string_view text, float& seconds) {
    size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return ParseFloatText(text, seconds);
    }
    uint64_t numerator = 0;
    uint64_t denominator = 0;
    if (!ParseWholePart(text.substr(0, slash), numerator) || !ParseWholePart(text.substr(slash + 1), denominator) ||
        denominator == 0) {
        return false;
    }
    seconds = static_cast<float>(numerator) / static_cast<float>(denominator);
    return true;
}

}  // namespace

bool ParseFrameTime(std::string_view text, float& seconds) {
    float parsed = 0.0f;
    if (!ParseDecimalOrFraction(text, parsed) || !std::isfinite(parsed) || parsed <= 0.0f || parsed > MaxFrameTime) {
        return false;
    }
    seconds = parsed;
    return true;
}
