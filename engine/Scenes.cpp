/*
 * Forwards static calls from game code to the current Runtime: scene calls go to its active scene,
 * store calls to its key-value store and screen calls to its stored size. No state is kept here,
 * so each call looks the runtime up afresh and needs a current one.
 */
#include "engine/Scenes.h"

#include "engine/KeyValueStore.h"
#include "engine/Runtime.h"

namespace Engine {

// Places a request and returns; the active scene is still the old one for the code that follows.
void Scenes::Load(const std::string& sceneName) { Runtime::Current().RequestSceneLoad(sceneName); }
// The reference is to the scene's own string, which ClearForLoad overwrites, so copy it to keep
// the name across a load.
const std::string& Scenes::ActiveName() { return Runtime::Current().ActiveScene().Name(); }
GameObject& Scenes::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Vec3 eulerDegrees) {
    return Runtime::Current().ActiveScene().Instantiate(objectTemplate, position, eulerDegrees);
}
GameObject& Scenes::InstantiateInactive(const ObjectTemplate& objectTemplate) {
    return Runtime::Current().ActiveScene().Instantiate(objectTemplate, Vec3::Zero(), Vec3::Zero(),
                                                        ObjectTemplate::Start::Inactive);
}
void Scenes::Destroy(GameObject& object) { Runtime::Current().ActiveScene().Destroy(object); }
void Scenes::DestroyAtEndOfFrame(GameObject& object) { Runtime::Current().ActiveScene().DestroyAtEndOfFrame(object); }

bool Store::HasKey(const std::string& key) { return Runtime::Current().Store().HasKey(key); }
int Store::GetInt(const std::string& key, int defaultValue) { return Runtime::Current().Store().GetInt(key, defaultValue); }
std::string Store::GetString(const std::string& key, const std::string& defaultValue) {
    return Runtime::Current().Store().GetString(key, defaultValue);
}
void Store::ReadString(std::string_view key, std::string& out) { Runtime::Current().Store().ReadString(key, out); }
void Store::SetInt(const std::string& key, int value) { Runtime::Current().Store().SetInt(key, value); }
void Store::SetString(const std::string& key, const std::string& value) { Runtime::Current().Store().SetString(key, value); }
void Store::Flush() { Runtime::Current().Store().Flush(); }

int Screen::Width() { return Runtime::Current().ScreenWidth(); }
int Screen::Height() { return Runtime::Current().ScreenHeight(); }

}  // namespace Engine
