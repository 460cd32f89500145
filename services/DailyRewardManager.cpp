#include "services/DailyRewardManager.h"

#include <array>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "services/RewardMoment.h"

namespace ZarvoGames {

void DailyRewardManager::OnCreate() { instance.Take(*this); }

void DailyRewardManager::OnDestroyed() { instance.Release(*this); }

void DailyRewardManager::ResetStatics() { instance.Reset(); }

int64_t DailyRewardManager::Now() {
    // The clock is trusted, but a reading outside the valid moments would overflow the sums.
    int64_t now = Engine::Runtime::Current().Platform().clock->LocalNowTicks();
    return now < 0 ? 0 : (now > RewardMoment::MaxTicks ? RewardMoment::MaxTicks : now);
}

bool DailyRewardManager::CanRewardNow() { return TimeUntilNextReward() <= 0; }

int64_t DailyRewardManager::TimeUntilNextReward() {
    int64_t next = NextRewardTime();
    return next - Now();
}

int64_t DailyRewardManager::NextRewardTime() { return GetNextRewardTime(); }

int64_t DailyRewardManager::GetNextRewardTime() {
    Engine::Store::ReadString(NextRewardTimePPK, storedText);
    if (storedText.empty()) {
        return Now();
    }
    std::optional<int64_t> moment = RewardMoment::ReadText(storedText, *Engine::Runtime::Current().Platform().clock);
    if (moment) {
        return *moment;
    }
    // Polled every frame: say it once per bad value, and let the player claim.
    if (storedText != reportedText) {
        reportedText = storedText;
        Engine::Log::Warn("daily reward: stored moment \"%s\" is not a valid moment; the reward can be claimed now",
                          storedText.c_str());
    }
    return Now();
}

int64_t DailyRewardManager::RewardPeriodTicks() const {
    int64_t seconds = int64_t{rewardHours} * 3600 + int64_t{rewardMinutes} * 60 + int64_t{rewardSeconds};
    // Hours near the int limit would overflow a tick count; such a period ends at the last moment.
    constexpr int64_t LongestSeconds = RewardMoment::MaxTicks / Engine::TicksPerSecond;
    if (seconds > LongestSeconds) {
        return RewardMoment::MaxTicks;
    }
    if (seconds < -LongestSeconds) {
        return -RewardMoment::MaxTicks;
    }
    return seconds * Engine::TicksPerSecond;
}

void DailyRewardManager::ResetNextRewardTime() {
    int64_t now = Now();
    int64_t period = RewardPeriodTicks();
    // A period reaching past the last valid moment ends there instead of wrapping around.
    int64_t next = now;
    if (period > 0) {
        next = now > RewardMoment::MaxTicks - period ? RewardMoment::MaxTicks : now + period;
    } else if (period < 0) {
        next = now < -period ? 0 : now + period;
    }
    SaveNextRewardTime(next);
}

void DailyRewardManager::SaveNextRewardTime(int64_t localTicks) {
    int64_t offset = Engine::Runtime::Current().Platform().clock->UtcOffsetTicksAt(localTicks);
    int64_t binary = RewardMoment::Encode(localTicks, offset);
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), binary);
    (void)error;  // 24 characters always hold a 64-bit integer
    Engine::Store::SetString(NextRewardTimePPK, std::string(digits.data(), end));
    Engine::Store::Flush();
}

int DailyRewardManager::GetRandomReward() {
    // The largest int cannot be included as the bound after it.
    int upper = maxRewardValue < INT_MAX ? maxRewardValue + 1 : maxRewardValue;
    int r = Engine::Random::Range(minRewardValue, upper);
    return r / 5 * 5;
}

}  // namespace ZarvoGames
