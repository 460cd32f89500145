#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/PhysicsWorld.h"
#include "engine/PlatformServices.h"
#include "engine/RenderRegistry.h"
#include "engine/Scene.h"
#include "engine/SequenceScheduler.h"
#include "engine/Time.h"
#include "engine/UISystem.h"

namespace Engine {

class KeyValueStore;
class FolderLock;
class Camera;

using SceneBuilder = std::function<void(Scene& scene)>;

// The engine's own context: one per running game (and one per test). Everything that the
// static facades (Time, Random, Input, Physics, Scenes, Store, ...) reach lives here.
class Runtime {
public:
    struct Settings {
        std::string dataFolder;  // empty: the app's data folder
        uint64_t seed = 1;
        int screenWidth = 1080;
        int screenHeight = 1920;
    };

    explicit Runtime(Settings settings);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* TryCurrent();

    // One frame: time, first-frame calls, pointer on widgets, trigger step, per-frame calls,
    // sequences, then the end of the frame (deferred destroys, scene load, store schedule).
    void RunFrame(float realDeltaSeconds);

    void RegisterScene(const std::string& sceneName, SceneBuilder builder);
    void RequestSceneLoad(const std::string& sceneName);
    // Loads at once; for start-up and tests. Inside a frame use RequestSceneLoad.
    void LoadSceneNow(const std::string& sceneName);
    uint64_t SceneLoadCount() const { return sceneLoads; }

    // Backend events.
    void SetPointer(const PointerState& pointer) { input = pointer; }
    void OnFocusLost();
    void OnQuit();

    Scene& ActiveScene() { return *scene; }
    TimeState& TimeData() { return time; }
    std::array<uint64_t, 4>& RandomState() { return randomState; }
    SequenceScheduler& Sequences() { return sequences; }
    PhysicsWorld& Physics() { return physics; }
    RenderRegistry& Renderables() { return renderables; }
    UISystem& UI() { return ui; }
    Assets& AssetStore() { return assets; }
    const PointerState& Pointer() const { return input; }
    KeyValueStore& Store() { return *store; }
    const std::string& DataFolder() const { return dataFolder; }
    // False when another process owns the data folder: this run then keeps saves off.
    bool OwnsDataFolder() const;
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);

    Camera* MainCamera() const;
    void SetMainCamera(Camera* camera);

    // The device ports; a backend replaces the stand-ins it has real ones for.
    PlatformServices& Platform() { return platform; }

    // Lifecycle bookkeeping, called by the Scene for each of a load's components: inline.
    void ComponentCreated(Component& component) {
        component.creationIndex = nextCreationIndex++;
        newComponents.push_back(&component);
    }
    void ComponentDestroyed(Component&) { componentsDirty = true; }
    // A component heard of its activation: one waiting for its first frame may now have it.
    void ComponentActivated() { activatedSinceFirstFrameCalls = true; }
    // A kept component taken back at a reload: its first-frame call comes again.
    void ComponentRestarted(Component& component) {
        component.firstFrameDone = false;
        restartedComponents.push_back(&component);
    }

private:
    void RunFirstFrameCalls();
    void RunFrameCalls();
    void MergeNewComponents();
    void EndOfFrame();
    void CompactComponents();
    void RemoveDestroyedRenderables();
    // Sorts by running order on copied keys, so the sort reads no component.
    void SortForRunning(std::vector<Component*>& list);
    void PerformSceneLoad(const std::string& sceneName);

    static Runtime* current;

    TimeState time;
    std::array<uint64_t, 4> randomState{};
    PointerState input;
    std::string dataFolder;
    int screenWidth;
    int screenHeight;

    std::unique_ptr<FolderLock> folderLock;  // let go after the store's last write
    std::unique_ptr<KeyValueStore> store;
    // Outlive the platform: a sound device mixes the last clips it was given until it closes.
    Assets assets;
    PlatformServices platform;

    SequenceScheduler sequences;
    PhysicsWorld physics;
    RenderRegistry renderables;
    UISystem ui;
    Ref<Camera> mainCamera;

    std::unique_ptr<Scene> scene;
    std::map<std::string, SceneBuilder> sceneBuilders;
    std::string pendingSceneLoad;
    uint64_t sceneLoads = 0;

    // The per-frame list, in running order; newcomers are sorted among themselves and merged
    // in through the spare list, so a load's thousands of components cost no sort of it all.
    std::vector<Component*> components;
    std::vector<Component*> spareComponents;
    std::vector<Component*> newComponents;
    // Kept through a reload, in the per-frame list already: only their first-frame calls wait.
    std::vector<Component*> restartedComponents;
    // Waiting for their first frame: this frame's newcomers, taken from the merge, and those
    // already seen that still wait for activity; both in running order.
    std::vector<Component*> firstFramePending;
    std::vector<Component*> firstFrameWaiting;
    std::vector<Component*> firstFrameBatch;
    struct RunningKey {
        int order;
        uint64_t creation;
        Component* component;
        size_t rank;  // where its order was first seen in the list
    };
    std::vector<RunningKey> sortKeys;
    std::vector<int> runningOrders;
    std::vector<size_t> orderStarts;
    // The first-seen places of the orders, sorted by order.
    std::vector<size_t> orderRanks;
    static constexpr size_t MaxOrdersForPasses = 32;
    bool componentsDirty = false;
    bool activatedSinceFirstFrameCalls = false;
    uint64_t nextCreationIndex = 1;
};

}  // namespace Engine
