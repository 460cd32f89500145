/*
 * Each number is formatted by std::to_chars into a stack buffer and then copied into the caller's
 * string in one step, replacing or extending what it held.
 */
#include "screens/NumberText.h"

#include <array>
#include <charconv>

#include "engine/Clock.h"

namespace {
char* WriteDecimal(char* at, char* end, int64_t value) { return std::to_chars(at, end, value).ptr; }
}  // namespace

void SetDecimalText(std::string& text, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so 24 leave room and the result's
    // error code needs no check.
    std::array<char, 24> digits{};
    char* end = WriteDecimal(digits.data(), digits.data() + digits.size(), value);
    text.assign(digits.data(), end);
}

void AppendDecimalText(std::string& text, int64_t value) {
    std::array<char, 24> digits{};
    char* end = WriteDecimal(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), end);
}

void SetCountdownText(std::string& text, int64_t spanTicks) {
    // Components truncate toward zero, as a time span's do.
    int64_t totalSeconds = spanTicks / Engine::TicksPerSecond;
    // A span of 90061 seconds is 25 hours, 1 minute and 1 second and reads "1:1:1".
    int64_t hours = totalSeconds / 3600 % 24;
    int64_t minutes = totalSeconds / 60 % 60;
    int64_t seconds = totalSeconds % 60;
    std::array<char, 80> buffer{};
    char* end = buffer.data() + buffer.size();
    char* at = WriteDecimal(buffer.data(), end, hours);
    *at++ = ':';
    at = WriteDecimal(at, end, minutes);
    *at++ = ':';
    at = WriteDecimal(at, end, seconds);
    text.assign(buffer.data(), at);
}
