#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "flow/GameState.h"

// What one `rollway-sim` run saw; ToJson is the summary it prints.
struct SimReport {
    struct StateChange {
        uint64_t frame;
        GameState state;
    };
    struct SceneLoad {
        uint64_t frame;
        std::string scene;
    };
    struct StoreEntry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string stringValue;
    };

    uint64_t framesRun = 0;
    // False when there is none, or when the last frame loaded the scene and its objects have not
    // run yet: their fields then hold defaults, not states the run reached.
    bool hasGameManager = false;
    GameState gameState = GameState::Prepare;
    bool hasBall = false;
    PlayerState ballState = PlayerState::Prepare;
    bool hasBallPosition = false;
    Engine::Vec3 ballPosition;
    // The game manager's level: the one being played, and after a pass or a game over the one
    // the next run starts at.
    int currentLevel = 0;
    // The level of the last run that started playing, if any did.
    bool hasLevelPlayed = false;
    int levelPlayed = 0;
    int activePlatforms = 0;
    bool finishPlaced = false;
    bool hasCoins = false;
    int coins = 0;
    int activeObstacles = 0;
    int activeCoins = 0;
    int activeMagnets = 0;
    bool magnetMode = false;
    // "obstacle", "fall", or none while the ball of this scene load lives.
    const char* deathCause = nullptr;
    // The game scene's screens, when it has a screen manager.
    struct Screens {
        bool endGameUI = false;
        bool gameplayUI = false;
        bool reviveUI = false;
        bool rewardedCoins = false;
        std::string levelTxt;
        std::string coinsTxt;
        std::string dailyRewardText;
    };
    struct SoundPlay {
        uint64_t frame;
        std::string sound;
        float volumeScale;
    };
    struct Share {
        std::string subject;
        std::string text;
        std::vector<std::string> files;
    };
    bool hasScreens = false;
    Screens screens;
    // The character scene's carousel, when the scene has one: its row in roster order, the
    // centred character's number (none with an empty roster), the price it shows (none while
    // hidden) and the buttons shown, of UnlockButton, SelectButton and BackButton.
    struct RowCharacter {
        std::string name;
        Engine::Vec3 position;
        float scale;
        bool unlocked;
    };
    bool hasCarousel = false;
    bool hasCentredCharacter = false;
    int centredCharacter = 0;
    std::vector<RowCharacter> row;
    bool priceShown = false;
    std::string price;
    std::vector<std::string> carouselButtons;
    // The stored selection as the roster reads it, when there is a roster.
    bool hasSelectedCharacter = false;
    int selectedCharacter = 0;
    std::vector<SoundPlay> sounds;
    // The music's PlayingState by name, or none without a sound manager.
    const char* music = nullptr;
    std::vector<std::string> urlsOpened;
    std::vector<Share> shares;
    // The ads the stand-in networks put up, and how the rewarded ones ended.
    struct AdShown {
        uint64_t frame;
        const char* kind;
        const char* network;
    };
    struct RewardedOutcome {
        uint64_t frame;
        const char* network;
        const char* outcome;
    };
    std::vector<AdShown> adsShown;
    std::vector<RewardedOutcome> rewardedOutcomes;
    // Revive offers (entries into Revive) and revives granted (Revive straight to Playing).
    int reviveOffers = 0;
    int revives = 0;
    std::vector<StateChange> stateChanges;
    std::vector<SceneLoad> sceneLoads;
    std::vector<StoreEntry> store;

    // What the autoplay bot did, when one played.
    struct BotDeath {
        uint64_t frame;
        int level;
        std::string cause;
    };
    struct BotSummary {
        std::string strength;
        std::string profile;
        uint64_t reactionMs = 0;
        float errorRate = 0.0f;
        std::vector<int> passedLevels;
        std::vector<BotDeath> deaths;
        int coinsCollected = 0;
        int swipes = 0;
        int mistakes = 0;
    };
    bool hasBot = false;
    BotSummary bot;

    // The lists that grow with every level (sounds, state changes, scene loads, the bot's passed
    // levels and deaths) keep their latest RecentEntries entries and count the ones left out, so
    // a run of thousands of levels stays the size of a few; one level never fills them.
    static constexpr size_t RecentEntries = 1000;
    struct Earlier {
        uint64_t sounds = 0;
        uint64_t stateChanges = 0;
        uint64_t sceneLoads = 0;
        uint64_t passedLevels = 0;
        uint64_t deaths = 0;
        bool Any() const { return sounds + stateChanges + sceneLoads + passedLevels + deaths > 0; }
    };
    Earlier earlier;

    // Appends to one of those lists; the oldest entries go a batch at a time, so the list's room
    // is reused rather than grown.
    template <class T>
    static void AppendRecent(std::vector<T>& list, T item, uint64_t& leftOut) {
        if (list.size() >= 2 * RecentEntries) {
            size_t drop = list.size() - RecentEntries + 1;
            list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
            leftOut += drop;
        }
        list.push_back(std::move(item));
    }
    // Cuts each of those lists to its latest RecentEntries, as the summary shows them.
    void KeepRecent();

    std::string ToJson() const;
};
