#pragma once

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"

namespace ZarvoGames {

// The periodic free coin reward: whether it can be claimed now, the time left until it can,
// and the coins a claim gives. The next moment lives in the store; nothing is kept between
// queries. Lives for the whole app run.
class DailyRewardManager final : public Engine::Component {
public:
    static DailyRewardManager* Instance() { return instance.Get(); }

    static constexpr const char* NextRewardTimePPK = "ZARVOGAMES_DAILY_REWARD_TIME";

    // Settings, set on the scene.
    int rewardHours = 6;
    int rewardMinutes = 0;
    int rewardSeconds = 0;
    int minRewardValue = 50;
    int maxRewardValue = 100;

    bool CanRewardNow();
    // In ticks of 100 ns; zero or negative when the reward can be claimed now.
    int64_t TimeUntilNextReward();
    int GetRandomReward();
    void ResetNextRewardTime();

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    int64_t NextRewardTime();
    void SaveNextRewardTime(int64_t localTicks);
    int64_t GetNextRewardTime();
    int64_t RewardPeriodTicks() const;
    static int64_t Now();

    static void ResetStatics();
    // Its later copy goes at the end of the frame, unlike the other services'.
    static inline AppSingleton<DailyRewardManager, LaterCopyGoes::AtEndOfFrame> instance;
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);

    // Reused every frame, so polling the stored text costs no heap.
    std::string storedText;
    std::string reportedText;
};

}  // namespace ZarvoGames
