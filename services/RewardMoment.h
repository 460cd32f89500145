#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {
class Clock;
}

// The stored form of the daily reward's next moment: the decimal text of a 64-bit value that
// keeps the moment in UTC with a "local" mark in bit 63, so a value written under one UTC
// offset denotes the same moment under another. Ticks are 100 ns from 0001-01-01.
namespace ZarvoGames::RewardMoment {

constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // the last tick of year 9999
constexpr int64_t TicksCeiling = int64_t{1} << 62;

// A local clock reading and the offset in force then, as the stored value.
int64_t Encode(int64_t localTicks, int64_t utcOffsetTicks);
// The local clock reading a stored value stands for, with the offsets of `clock`; none when the
// value lies outside the valid moments.
std::optional<int64_t> Decode(int64_t binary, const Engine::Clock& clock);
// The whole text as one signed 64-bit decimal integer, or none.
std::optional<int64_t> ParseText(std::string_view text);
// ParseText, then Decode.
std::optional<int64_t> ReadText(std::string_view text, const Engine::Clock& clock);

}  // namespace ZarvoGames::RewardMoment
