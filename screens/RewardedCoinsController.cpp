/*
 * Pays a reward into the wallet coin by coin while the label counts up, then turns the sunburst
 * for three seconds and hides the panel. The wait after each coin is where a tap on skip can take
 * effect.
 */
#include "screens/RewardedCoinsController.h"

#include "screens/NumberText.h"
#include "screens/OwedCoins.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"

void RewardedCoinsController::StartReward(int coinAmount) { StartSequence(Rewarding(coinAmount)); }

Engine::Sequence RewardedCoinsController::Rewarding(int amount) {
    // Holds the coins still to be paid, so every AddCoins below needs its matching Paid or
    // HandOver, or the destructor would credit them again.
    OwedCoins owed(amount);
    sunbrust->SetActive(false);
    skipCounting = false;
    // Counted up before each step, so the last count is not followed by an overflowing one.
    for (int i = 0; i < amount;) {
        if (skipCounting) {
            // Skipped after 4 coins of 10, the remaining 6 go in here.
            ZarvoGames::CoinManager::Instance()->AddCoins(amount - i);
            owed.HandOver();
            SetDecimalText(coinTxt->text, amount);
            break;
        }
        ++i;
        ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance();
        sound->PlaySound(sound->coin, true, 1.0f);
        ZarvoGames::CoinManager::Instance()->AddCoins(1);
        owed.Paid();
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
