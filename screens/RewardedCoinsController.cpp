#include "screens/RewardedCoinsController.h"

#include "screens/NumberText.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"

class RewardedCoinsController::UncountedCoins {
public:
    explicit UncountedCoins(int amount) : remaining(amount > 0 ? amount : 0) {}
    UncountedCoins(const UncountedCoins&) = delete;
    UncountedCoins& operator=(const UncountedCoins&) = delete;
    ~UncountedCoins() {
        // The wallet outlives scenes; it is gone only when the whole runtime is.
        if (remaining > 0 && ZarvoGames::CoinManager::Instance() != nullptr) {
            ZarvoGames::CoinManager::Instance()->AddCoins(remaining);
        }
    }
    void Counted() { --remaining; }

private:
    int remaining;
};

void RewardedCoinsController::StartReward(int coinAmount) { StartSequence(Rewarding(coinAmount)); }

Engine::Sequence RewardedCoinsController::Rewarding(int amount) {
    UncountedCoins uncounted(amount);
    sunbrust->SetActive(false);
    // Counted up before each step, so the last count is not followed by an overflowing one.
    for (int i = 0; i < amount;) {
        ++i;
        ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
        sound->PlaySound(sound->coin, true, 1.0f);
        ZarvoGames::CoinManager::Instance()->AddCoins(1);
        uncounted.Counted();
        SetDecimalText(coinTxt->text, i);
        co_await Engine::WaitSeconds{0.05f};
    }
    ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
    sound->PlaySound(sound->rewarded, true, 1.0f);
    sunbrust->SetActive(true);
    float t = 0.0f;
    do {
        float dt = Engine::Time::DeltaTime();
        t += dt;
        Engine::Vec3 angles = sunbrust->EulerAngles();
        angles.z += 100.0f * dt;
        sunbrust->SetEulerAngles(angles);
        co_await Engine::WaitFrame{};
    } while (t < 3.0f);
    Owner().SetActive(false);
}
