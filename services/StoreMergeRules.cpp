#include "services/StoreMergeRules.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <variant>

#include "engine/Clock.h"
#include "engine/KeyValueStore.h"
#include "flow/GameManager.h"
#include "screens/CharacterManager.h"
#include "screens/FirstRunHints.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/RewardMoment.h"
#include "services/SoundManager.h"

namespace {

using Engine::StoreMergeCase;
using Engine::StoreValue;

const int32_t* AsInt(const StoreValue& value) { return std::get_if<int32_t>(&value); }

// Made in place: a moved variant's string half would be read as uninitialized by some checks.
std::optional<StoreValue> IntValue(int32_t value) {
    return std::optional<StoreValue>(std::in_place, std::in_place_type<int32_t>, value);
}

// What the run earned and spent, added to the balance the file holds. Without the balance the
// run started from there is no telling what it added.
std::optional<StoreValue> AddTheRunsChange(const StoreMergeCase& merge) {
    const int32_t* stored = AsInt(merge.stored);
    const int32_t* run = AsInt(merge.thisRun);
    const int32_t* startedFrom = merge.startedFrom != nullptr ? AsInt(*merge.startedFrom) : nullptr;
    if (run == nullptr || startedFrom == nullptr) {
        return std::nullopt;
    }
    if (stored == nullptr) {
        return merge.thisRun;  // a balance that is not a number reads as none
    }
    long long balance = static_cast<long long>(*stored) + *run - *startedFrom;
    return IntValue(static_cast<int32_t>(std::clamp<long long>(balance, INT32_MIN, INT32_MAX)));
}

// A checkpoint passed, a best level, a hint learnt or a character bought in either run stays.
std::optional<StoreValue> KeepTheHigher(const StoreMergeCase& merge) {
    const int32_t* stored = AsInt(merge.stored);
    const int32_t* run = AsInt(merge.thisRun);
    if (stored == nullptr || run == nullptr) {
        return stored == nullptr ? merge.thisRun : merge.stored;
    }
    return IntValue(std::max(*stored, *run));
}

// A choice the player made in this run.
std::optional<StoreValue> KeepThisRuns(const StoreMergeCase& merge) { return merge.thisRun; }

// A reward claimed in either run is not claimed again before its period is over.
std::optional<StoreValue> KeepTheLaterMoment(const StoreMergeCase& merge) {
    Engine::SystemClock clock;
    auto moment = [&clock](const StoreValue& value) -> std::optional<int64_t> {
        const auto* text = std::get_if<std::string>(&value);
        return text != nullptr ? ZarvoGames::RewardMoment::ReadText(*text, clock) : std::nullopt;
    };
    std::optional<int64_t> stored = moment(merge.stored);
    std::optional<int64_t> run = moment(merge.thisRun);
    return stored && (!run || *stored > *run) ? merge.stored : merge.thisRun;
}

struct KeyRule {
    const char* key;
    Engine::StoreMergeRule rule;
};

// The one table of how each stored key combines.
constexpr KeyRule keyRules[] = {
    {GameManager::MaxPassedLevel_PPK, KeepTheHigher},
    {GameManager::BestLevel_PPK, KeepTheHigher},
    {FirstRunHints::LaneHint_PPK, KeepTheHigher},
    {FirstRunHints::JumpHint_PPK, KeepTheHigher},
    {ZarvoGames::CoinManager::PPK_COINS, AddTheRunsChange},
    {CharacterManager::Selected_Character_Key, KeepThisRuns},
    {ZarvoGames::DailyRewardManager::NextRewardTimePPK, KeepTheLaterMoment},
    {ZarvoGames::SoundManager::MUTE_PREF_KEY, KeepThisRuns},
    {ZarvoGames::SoundManager::MUSIC_PREF_KEY, KeepThisRuns},
};
// Every other key the game stores is a bought character's flag, under the character's name.
constexpr Engine::StoreMergeRule boughtCharacterRule = KeepTheHigher;

// The wallet keeps the balance in memory, and the audio took the mute switch at its start.
void ReadAdoptedValues() {
    if (ZarvoGames::CoinManager* wallet = ZarvoGames::CoinManager::Instance()) {
        wallet->Reset();
    }
    if (ZarvoGames::SoundManager* sound = ZarvoGames::SoundManager::Instance()) {
        sound->ApplyMuteSwitch();
    }
}

}  // namespace

void RegisterStoreMergeRules(Engine::KeyValueStore& store) {
    for (const KeyRule& keyRule : keyRules) {
        store.SetMergeRule(keyRule.key, keyRule.rule);
        store.KeepRoomFor(keyRule.key);
    }
    store.SetMergeRuleForOtherKeys(boughtCharacterRule);
    store.SetValuesAdoptedHandler(ReadAdoptedValues);
}
