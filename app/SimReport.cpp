#include "app/SimReport.h"

#include "app/JsonWriter.h"

namespace {

void WriteVec(JsonWriter& json, Engine::Vec3 v) {
    json.BeginObject().Key("x").Number(v.x).Key("y").Number(v.y).Key("z").Number(v.z).EndObject();
}

void WriteNameOrNull(JsonWriter& json, bool known, const char* name) {
    if (known) {
        json.String(name);
    } else {
        json.Null();
    }
}

}  // namespace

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
    for (const StoreEntry& entry : store) {
        json.Key(entry.key);
        if (entry.isInt) {
            json.Int(entry.intValue);
        } else {
            json.String(entry.stringValue);
        }
    }
    json.EndObject();
    json.EndObject();
    return json.Finish();
}
