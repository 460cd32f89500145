#pragma once

#include <string>
#include <string_view>

namespace Engine {

class GameObject;
class ObjectTemplate;
struct Vec3;

// Facade over the active scene for game code.
class Scenes {
public:
    // Replaces the current scene with the named one at the end of this frame.
    static void Load(const std::string& sceneName);
    static const std::string& ActiveName();
    static GameObject& Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Vec3 eulerDegrees);
    // At the origin and inactive: its creation calls run now, its activation calls when it is
    // first set active.
    static GameObject& InstantiateInactive(const ObjectTemplate& objectTemplate);
    static void Destroy(GameObject& object);
    static void DestroyAtEndOfFrame(GameObject& object);
};

// Facade over the persistent key-value store.
class Store {
public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    // Into a buffer the caller keeps (no heap once it is large enough); empty when absent.
    static void ReadString(std::string_view key, std::string& out);
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static void Flush();
};

class Screen {
public:
    static int Width();
    static int Height();
};

}  // namespace Engine
