#include "engine/Runtime.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "engine/AudioOutput.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/DataFolder.h"
#include "engine/FolderLock.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/TextMesh.h"
#include "engine/UIButton.h"
#include "engine/PlatformServices.h"
#include "engine/Random.h"

namespace Engine {

Runtime* Runtime::current = nullptr;

namespace {
constexpr const char* StoreFileName = "store.sqlite";

void EnsureFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Warn("cannot create data folder %s (%s)", folder.c_str(), error.message().c_str());
    }
}

bool RunsBefore(const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    }
    return a->CreationIndex() < b->CreationIndex();
}
}  // namespace

Runtime::Runtime(Settings settings)
    : dataFolder(settings.dataFolder.empty() ? ResolveDataFolder() : settings.dataFolder),
      screenWidth(settings.screenWidth),
      screenHeight(settings.screenHeight) {
    ENGINE_VERIFY(current == nullptr, "only one engine runtime may exist at a time");
    current = this;
    EnsureFolder(dataFolder);
    Random::Seed(settings.seed);
    // A second process on one folder would save over the first one's progress.
    folderLock = std::make_unique<FolderLock>(dataFolder);
    if (!folderLock->Held()) {
        Log::Warn("data folder '%s': %s; this run keeps saves off", dataFolder.c_str(), folderLock->Problem().c_str());
    }
    store = std::make_unique<KeyValueStore>(JoinPath(dataFolder, StoreFileName),
                                            folderLock->Held() ? KeyValueStore::Saving::On : KeyValueStore::Saving::Off);
    scene = std::make_unique<Scene>(*this);
    components.reserve(2048);
    newComponents.reserve(512);
    restartedComponents.reserve(512);
    firstFramePending.reserve(2048);
    firstFrameWaiting.reserve(2048);
    firstFrameBatch.reserve(2048);
    sortKeys.reserve(2048);
    runningOrders.reserve(MaxOrdersForPasses + 1);
    orderStarts.reserve(MaxOrdersForPasses + 1);
    orderRanks.reserve(MaxOrdersForPasses + 1);
}

Runtime::~Runtime() {
    scene->DestroyEverything();
    sequences.StopAll();
    scene.reset();
    store->Flush();
    current = nullptr;
}

bool Runtime::OwnsDataFolder() const { return folderLock->Held(); }

Runtime& Runtime::Current() {
    ENGINE_VERIFY(current != nullptr, "the engine runtime is used before it was created");
    return *current;
}

Runtime* Runtime::TryCurrent() { return current; }

void Runtime::SetScreenSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

Camera* Runtime::MainCamera() const { return mainCamera.Get(); }
void Runtime::SetMainCamera(Camera* camera) { mainCamera = camera; }

void Runtime::RegisterScene(const std::string& sceneName, SceneBuilder builder) {
    sceneBuilders[sceneName] = std::move(builder);
}

void Runtime::RequestSceneLoad(const std::string& sceneName) { pendingSceneLoad = sceneName; }

void Runtime::LoadSceneNow(const std::string& sceneName) { PerformSceneLoad(sceneName); }

void Runtime::PerformSceneLoad(const std::string& sceneName) {
    auto builder = sceneBuilders.find(sceneName);
    if (builder == sceneBuilders.end()) {
        Log::Warn("no scene named \"%s\"; the current scene stays", sceneName.c_str());
        return;
    }
    renderables.deferRemovals = true;
    physics.BeginRemovals();
    scene->ClearForLoad(sceneName);
    physics.EndRemovals();
    // A press held over the load does not reach a button of the new scene, kept or not.
    ui.ForgetPress();
    renderables.deferRemovals = false;
    RemoveDestroyedRenderables();
    // Loads run between frames, so nothing still points at the old scene once the lists are
    // compacted: its memory goes back before the build, which then reuses it while warm.
    componentsDirty = true;
    CompactComponents();
    scene->FreeDestroyed();
    store->Flush();
    ++sceneLoads;
    scene->BeginBuild();
    builder->second(*scene);
    scene->EndBuild();
}

void Runtime::OnFocusLost() { store->Flush(); }

// The process may end right after, so the writer finishes first.
void Runtime::OnQuit() {
    store->Flush();
    store->WaitForWriter();
}

void Runtime::RunFrame(float realDeltaSeconds) {
    time.Advance(realDeltaSeconds);
    platform.Update(time.frameCount, time.realTime);
    MergeNewComponents();
    RunFirstFrameCalls();
    ui.ProcessPointer(input);
    physics.Step();
    RunFrameCalls();
    sequences.ResumeReady(time.frameCount, time.gameTime, time.realTime);
    EndOfFrame();
}

void Runtime::MergeNewComponents() {
    if (newComponents.empty() && restartedComponents.empty()) {
        return;
    }
    SortForRunning(newComponents);
    SortForRunning(restartedComponents);
    // The newcomers' first-frame calls come this frame, in the same order, and so do those of
    // the components a reload kept.
    firstFramePending.clear();
    std::merge(restartedComponents.begin(), restartedComponents.end(), newComponents.begin(), newComponents.end(),
               std::back_inserter(firstFramePending), RunsBefore);
    restartedComponents.clear();
    spareComponents.clear();
    spareComponents.reserve(components.size() + newComponents.size());
    std::merge(components.begin(), components.end(), newComponents.begin(), newComponents.end(),
               std::back_inserter(spareComponents), RunsBefore);
    components.swap(spareComponents);
    newComponents.clear();
}

void Runtime::SortForRunning(std::vector<Component*>& list) {
    if (std::is_sorted(list.begin(), list.end(), RunsBefore)) {
        return;
    }
    sortKeys.clear();
    runningOrders.clear();
    bool inCreationOrder = true;
    for (Component* component : list) {
        int order = component->ExecutionOrder();
        inCreationOrder = inCreationOrder && (sortKeys.empty() || sortKeys.back().creation < component->CreationIndex());
        // Neighbours mostly share an order (the parts of one template), so the last one is
        // checked before the list of those seen; the key keeps where its order was first seen.
        size_t seen = 0;
        if (!sortKeys.empty() && sortKeys.back().order == order) {
            seen = sortKeys.back().rank;
        } else {
            seen = static_cast<size_t>(std::find(runningOrders.begin(), runningOrders.end(), order) - runningOrders.begin());
            if (seen == runningOrders.size() && runningOrders.size() <= MaxOrdersForPasses) {
                runningOrders.push_back(order);
            }
        }
        sortKeys.push_back({order, component->CreationIndex(), component, seen});
    }
    if (!inCreationOrder || runningOrders.size() > MaxOrdersForPasses) {
        std::sort(sortKeys.begin(), sortKeys.end(), [](const RunningKey& a, const RunningKey& b) {
            return a.order != b.order ? a.order < b.order : a.creation < b.creation;
        });
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] = sortKeys[i].component;
        }
        return;
    }
    // In creation order already, and a scene has few execution orders: counted by order, then
    // each put at its order's next place, a stable sort in two passes over the keys. The few
    // orders are ranked once, and each key finds its order's start through where it was seen.
    orderStarts.assign(runningOrders.size(), 0);
    for (const RunningKey& key : sortKeys) {
        ++orderStarts[key.rank];
    }
    orderRanks.resize(runningOrders.size());
    for (size_t i = 0; i < runningOrders.size(); ++i) {
        orderRanks[i] = i;
    }
    std::sort(orderRanks.begin(), orderRanks.end(),
              [this](size_t a, size_t b) { return runningOrders[a] < runningOrders[b]; });
    size_t start = 0;
    for (size_t seen : orderRanks) {
        start += std::exchange(orderStarts[seen], start);
    }
    for (const RunningKey& key : sortKeys) {
        list[orderStarts[key.rank]++] = key.component;
    }
}

void Runtime::RunFirstFrameCalls() {
    // Those waiting for activity are looked at again only once something was activated (a
    // pool's spares wait for the whole run).
    if (firstFramePending.empty() && (firstFrameWaiting.empty() || !activatedSinceFirstFrameCalls)) {
        return;
    }
    activatedSinceFirstFrameCalls = false;
    // The newcomers came sorted from the merge; those still waiting for activity stay in order.
    firstFrameBatch.clear();
    if (firstFramePending.empty()) {
        firstFrameBatch.swap(firstFrameWaiting);
    } else {
        std::merge(firstFrameWaiting.begin(), firstFrameWaiting.end(), firstFramePending.begin(),
                   firstFramePending.end(), std::back_inserter(firstFrameBatch), RunsBefore);
        firstFrameWaiting.clear();
    }
    firstFramePending.clear();
    for (Component* component : firstFrameBatch) {
        if (component->IsDestroyed() || component->firstFrameDone) {
            continue;
        }
        if (!component->IsActive()) {
            firstFrameWaiting.push_back(component);
            continue;
        }
        component->firstFrameDone = true;
        component->OnFirstFrame();
    }
    firstFrameBatch.clear();
}

void Runtime::RunFrameCalls() {
    size_t count = components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = components[i];
        if (component->firstFrameDone && component->IsActive() && !component->IsDestroyed()) {
            component->OnFrame();
            // A component without per-frame work leaves the list at the end of the frame.
            componentsDirty = componentsDirty || !component->hasFrameWork;
        }
    }
}

void Runtime::EndOfFrame() {
    ui.EndFrame();
    scene->RunDeferredDestroys();
    if (!pendingSceneLoad.empty()) {
        std::string sceneName;
        sceneName.swap(pendingSceneLoad);
        PerformSceneLoad(sceneName);
    }
    CompactComponents();
    scene->FreeDestroyed();
    store->Tick(time.realTime);
}

void Runtime::RemoveDestroyedRenderables() {
    auto destroyed = [](const Component* component) { return component->IsDestroyed(); };
    std::erase_if(renderables.meshRenderers, destroyed);
    std::erase_if(renderables.textMeshes, destroyed);
    std::erase_if(renderables.particleEffects, destroyed);
    std::erase_if(renderables.widgets, destroyed);
    std::erase_if(renderables.buttons, destroyed);
}

void Runtime::CompactComponents() {
    if (!componentsDirty) {
        return;
    }
    componentsDirty = false;
    auto destroyed = [](const Component* component) { return component->IsDestroyed(); };
    std::erase_if(components, [](const Component* component) { return component->IsDestroyed() || !component->hasFrameWork; });
    std::erase_if(newComponents, destroyed);
    std::erase_if(restartedComponents, destroyed);
    std::erase_if(firstFramePending, destroyed);
    std::erase_if(firstFrameWaiting, destroyed);
}

}  // namespace Engine
