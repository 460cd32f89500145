/*
 * Writes a finished run's SimReport as one JSON object and trims its growing lists to their latest
 * entries. ToJson goes through the fields in a fixed order and changes nothing; a has-flag or a
 * null pointer decides whether a value or null is written. KeepRecent does the trimming and adds
 * what it drops to the counters in earlier, which ToJson reads for the totals. It therefore has to
 * run before ToJson if the summary is to keep to RecentEntries.
 */
#include "app/SimReport.h"

#include "app/JsonWriter.h"

namespace {

void WriteVec(JsonWriter& json, Engine::Vec3 v) {
    json.BeginObject().Key("x").Number(v.x).Key("y").Number(v.y).Key("z").Number(v.z).EndObject();
}

// The caller works out name even when known is false, but it is used only when known is true. That
// lets deathCause and music be passed while they are null.
void WriteNameOrNull(JsonWriter& json, bool known, const char* name) {
    if (known) {
        json.String(name);
    } else {
        json.Null();
    }
}

// passedEarlier is the number of passed levels already dropped from the list. With 1000 levels
// kept and 250 dropped, levelsPassed says 1250 while the passed array holds the latest 1000.
// Dropped deaths are not added here; their count appears under "earlier".
void WriteBot(JsonWriter& json, const SimReport::BotSummary& bot, uint64_t passedEarlier) {
    json.Key("bot").BeginObject();
    json.Key("strength").String(bot.strength);
    // The perfect bot's summary leaves these three keys out altogether rather than writing null,
    // so a reader has to look at strength first.
    if (bot.strength == "human") {
        json.Key("profile").String(bot.profile);
        json.Key("reactionMs").UInt(bot.reactionMs);
        json.Key("errorRate").Number(bot.errorRate);
    }
    json.Key("levelsPassed").UInt(bot.passedLevels.size() + passedEarlier);
    json.Key("passed").BeginArray();
    for (int level : bot.passedLevels) {
        json.Int(level);
    }
    json.EndArray();
    json.Key("deaths").BeginArray();
    for (const SimReport::BotDeath& death : bot.deaths) {
        json.BeginObject().Key("frame").UInt(death.frame).Key("level").Int(death.level).Key("cause").String(death.cause).EndObject();
    }
    json.EndArray();
    json.Key("coinsCollected").Int(bot.coinsCollected);
    json.Key("swipes").Int(bot.swipes);
    json.Key("mistakes").Int(bot.mistakes);
    json.EndObject();
}

}  // namespace

// Most keys are present in any summary, with null for what the run did not have, so readers can
// rely on them. The exceptions at this level are "bot" and "earlier", which are left out when
// there is nothing to tell.
std::string SimReport::ToJson() const {
    JsonWriter json;
    json.BeginObject();
    json.Key("frames").UInt(framesRun);
    json.Key("gameState");
    WriteNameOrNull(json, hasGameManager, GameStateName(gameState));
    json.Key("ballState");
    WriteNameOrNull(json, hasBall, PlayerStateName(ballState));
    json.Key("currentLevel").Int(currentLevel);
    json.Key("levelPlayed");
    // Null keeps "no run started playing" apart from the default 0 in levelPlayed.
    if (hasLevelPlayed) {
        json.Int(levelPlayed);
    } else {
        json.Null();
    }
    json.Key("ballPosition");
    if (hasBallPosition) {
        WriteVec(json, ballPosition);
    } else {
        json.Null();
    }
    json.Key("activePlatforms").Int(activePlatforms);
    json.Key("finishPlaced").Bool(finishPlaced);
    json.Key("coins");
    if (hasCoins) {
        json.Int(coins);
    } else {
        json.Null();
    }
    json.Key("activeObstacles").Int(activeObstacles);
    json.Key("activeCoins").Int(activeCoins);
    json.Key("activeMagnets").Int(activeMagnets);
    json.Key("magnetMode").Bool(magnetMode);
    json.Key("deathCause");
    WriteNameOrNull(json, deathCause != nullptr, deathCause);
    json.Key("panels");
    // The same flag governs "panels" and "texts", so the two are either both objects or both null.
    if (hasScreens) {
        json.BeginObject();
        json.Key("endGameUI").Bool(screens.endGameUI).Key("gameplayUI").Bool(screens.gameplayUI);
        json.Key("reviveUI").Bool(screens.reviveUI).Key("rewardedCoins").Bool(screens.rewardedCoins);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("texts");
    if (hasScreens) {
        json.BeginObject();
        json.Key("levelTxt").String(screens.levelTxt).Key("coinsTxt").String(screens.coinsTxt);
        json.Key("dailyRewardText").String(screens.dailyRewardText);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("centredCharacter");
    if (hasCentredCharacter) {
        json.Int(centredCharacter);
    } else {
        json.Null();
    }
    json.Key("row").BeginArray();
    for (const RowCharacter& character : row) {
        json.BeginObject().Key("name").String(character.name);
        json.Key("x").Number(character.position.x).Key("y").Number(character.position.y).Key("z").Number(character.position.z);
        json.Key("scale").Number(character.scale).Key("unlocked").Bool(character.unlocked).EndObject();
    }
    json.EndArray();
    json.Key("carouselPrice");
    // The price is null in two cases, no carousel and a hidden price. The row and the buttons have
    // no such flag: without a carousel their arrays are simply whatever the lists hold, empty by
    // default.
    if (hasCarousel && priceShown) {
        json.String(price);
    } else {
        json.Null();
    }
    json.Key("carouselButtons").BeginArray();
    for (const std::string& button : carouselButtons) {
        json.String(button);
    }
    json.EndArray();
    json.Key("selectedCharacter");
    if (hasSelectedCharacter) {
        json.Int(selectedCharacter);
    } else {
        json.Null();
    }
    json.Key("sounds").BeginArray();
    for (const SoundPlay& play : sounds) {
        json.BeginObject().Key("frame").UInt(play.frame).Key("sound").String(play.sound);
        json.Key("volumeScale").Number(play.volumeScale).EndObject();
    }
    json.EndArray();
    json.Key("music");
    WriteNameOrNull(json, music != nullptr, music);
    json.Key("urlsOpened").BeginArray();
    for (const std::string& url : urlsOpened) {
        json.String(url);
    }
    json.EndArray();
    json.Key("shares").BeginArray();
    for (const Share& share : shares) {
        json.BeginObject().Key("subject").String(share.subject).Key("text").String(share.text);
        json.Key("files").BeginArray();
        for (const std::string& file : share.files) {
            json.String(file);
        }
        json.EndArray().EndObject();
    }
    json.EndArray();
    // Groups the shown ads, the rewarded outcomes and the revive counts. These lists are not among
    // those KeepRecent trims, so nothing about them shows up under "earlier".
    json.Key("ads").BeginObject();
    json.Key("shown").BeginArray();
    for (const AdShown& ad : adsShown) {
        json.BeginObject().Key("frame").UInt(ad.frame).Key("kind").String(ad.kind).Key("network").String(ad.network).EndObject();
    }
    json.EndArray();
    json.Key("rewarded").BeginArray();
    for (const RewardedOutcome& outcome : rewardedOutcomes) {
        json.BeginObject().Key("frame").UInt(outcome.frame).Key("network").String(outcome.network);
        json.Key("outcome").String(outcome.outcome).EndObject();
    }
    json.EndArray();
    json.Key("reviveOffers").Int(reviveOffers).Key("revives").Int(revives);
    json.EndObject();
    json.Key("stateChanges").BeginArray();
    for (const StateChange& change : stateChanges) {
        json.BeginObject().Key("frame").UInt(change.frame).Key("state").String(GameStateName(change.state)).EndObject();
    }
    json.EndArray();
    json.Key("sceneLoads").BeginArray();
    for (const SceneLoad& load : sceneLoads) {
        json.BeginObject().Key("frame").UInt(load.frame).Key("scene").String(load.scene).EndObject();
    }
    json.EndArray();
    json.Key("store").BeginObject();
    // Store keys become JSON keys as they are, in the order of the list. isInt picks which of the
    // two value fields is meant; the other is ignored.
    for (const StoreEntry& entry : store) {
        json.Key(entry.key);
        if (entry.isInt) {
            json.Int(entry.intValue);
        } else {
            json.String(entry.stringValue);
        }
    }
    json.EndObject();
    if (hasBot) {
        WriteBot(json, bot, earlier.passedLevels);
    }
    // Present only when at least one entry was dropped. An event list's full count is then its
    // array's length plus the number here: 1000 sounds listed and 500 here make 1500.
    if (earlier.Any()) {
        json.Key("earlier").BeginObject();
        json.Key("sounds").UInt(earlier.sounds).Key("stateChanges").UInt(earlier.stateChanges);
        json.Key("sceneLoads").UInt(earlier.sceneLoads).Key("passed").UInt(earlier.passedLevels);
        json.Key("deaths").UInt(earlier.deaths);
        json.EndObject();
    }
    json.EndObject();
    return json.Finish();
}

namespace {
// Drops from the front, where the oldest entries are, because new ones are appended at the end. A
// list of 1500 loses its first 500 and leftOut grows by 500; one of 1000 or fewer is left alone.
// Adding to leftOut rather than setting it keeps what AppendRecent counted before.
template <class T>
void CutToRecent(std::vector<T>& list, uint64_t& leftOut) {
    if (list.size() > SimReport::RecentEntries) {
        size_t drop = list.size() - SimReport::RecentEntries;
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(drop));
        leftOut += drop;
    }
}
}  // namespace

// Needed because AppendRecent lets a list reach 2000 entries before it cuts, so a list may hold up
// to twice the limit when the run ends. Calling this again drops nothing more. Each list must go
// with its own counter; a new trimmed list needs a line here, a field in Earlier, a place in Any
// and a key in ToJson.
void SimReport::KeepRecent() {
    CutToRecent(sounds, earlier.sounds);
    CutToRecent(stateChanges, earlier.stateChanges);
    CutToRecent(sceneLoads, earlier.sceneLoads);
    CutToRecent(bot.passedLevels, earlier.passedLevels);
    CutToRecent(bot.deaths, earlier.deaths);
}
