#include "services/RewardMoment.h"

#include <charconv>

#include "engine/Clock.h"

namespace ZarvoGames::RewardMoment {

namespace {
constexpr uint64_t LocalMark = uint64_t{1} << 63;
constexpr uint64_t TicksMask = (uint64_t{1} << 62) - 1;

int64_t ClampTicks(int64_t ticks) { return ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks); }

// Real offsets lie within a day; a clock claiming more must not overflow the arithmetic.
int64_t ClampOffset(int64_t offset) {
    return offset < -Engine::TicksPerDay ? -Engine::TicksPerDay : (offset > Engine::TicksPerDay ? Engine::TicksPerDay : offset);
}

// Asked of the UTC moment itself: a guessed local reading near a clock change would find the
// offset of the other side of it.
int64_t OffsetAtUtc(int64_t utcTicks, const Engine::Clock& clock) {
    return ClampOffset(clock.UtcOffsetTicksAtUtc(ClampTicks(utcTicks)));
}
}  // namespace

int64_t Encode(int64_t localTicks, int64_t utcOffsetTicks) {
    int64_t utc = ClampTicks(localTicks) - ClampOffset(utcOffsetTicks);
    if (utc < 0) {
        utc += TicksCeiling;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | LocalMark);
}

std::optional<int64_t> Decode(int64_t binary, const Engine::Clock& clock) {
    uint64_t bits = static_cast<uint64_t>(binary);
    int64_t ticks = static_cast<int64_t>(bits & TicksMask);
    if ((bits & LocalMark) == 0) {
        // Unspecified or UTC kind: the ticks as they are.
        if (ticks > MaxTicks) {
            return std::nullopt;
        }
        return ticks;
    }
    if (ticks > TicksCeiling - Engine::TicksPerDay) {
        ticks -= TicksCeiling;
    }
    int64_t offset = OffsetAtUtc(ticks, clock);
    int64_t local = ticks + offset;
    if (local < 0) {
        local += Engine::TicksPerDay;
    }
    if (local < 0 || local > MaxTicks) {
        return std::nullopt;
    }
    return local;
}

std::optional<int64_t> ParseText(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ReadText(std::string_view text, const Engine::Clock& clock) {
    std::optional<int64_t> binary = ParseText(text);
    if (!binary) {
        return std::nullopt;
    }
    return Decode(*binary, clock);
}

}  // namespace ZarvoGames::RewardMoment
