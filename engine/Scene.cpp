#include "engine/Scene.h"

#include <algorithm>

#include "engine/ObjectTemplate.h"
#include "engine/Runtime.h"

namespace Engine {

Scene::Scene(Runtime& owningRuntime) : runtime(owningRuntime) {}

Scene::~Scene() { DestroyEverything(); }

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& created = *objects.back();
    if (parent != nullptr) {
        Link(*parent, created);
    }
    return created;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Vec3 eulerDegrees,
                              ObjectTemplate::Start start) {
    return objectTemplate.Instantiate(*this, position, eulerDegrees, start);
}

void Scene::BeginBuild() { ++buildDepth; }

void Scene::EndBuild() {
    if (--buildDepth > 0) {
        return;
    }
    // Creation calls may build more objects; those join the end of this same list.
    for (size_t i = 0; i < pendingCreation.size(); ++i) {
        if (Component* component = pendingCreation[i].Get()) {
            RunCreation(*component);
        }
    }
    pendingCreation.clear();
}

void Scene::ComponentAdded(Component& component) {
    if (buildDepth > 0) {
        pendingCreation.emplace_back(&component);
        return;
    }
    RunCreation(component);
}

void Scene::RunCreation(Component& component) {
    if (component.created || component.Owner().IsDestroyed()) {
        return;
    }
    component.created = true;
    runtime.ComponentCreated(component);
    component.OnCreate();
    if (!component.IsDestroyed() && component.Owner().ActiveInHierarchy()) {
        ActivationChanged(component, true);
    }
}

void Scene::ActivationChanged(Component& component, bool active) {
    if (!component.created || component.IsDestroyed()) {
        return;
    }
    if (active && !component.activeNotified) {
        component.activeNotified = true;
        runtime.ComponentActivated();
        component.OnActivate();
    } else if (!active && component.activeNotified) {
        component.activeNotified = false;
        component.OnDeactivate();
        runtime.Sequences().StopOwnedBy(component);
    }
}

void Scene::Destroy(GameObject& object) {
    if (DestroyInPlace(object)) {
        MoveDestroyedToGraveyard();
    }
}

bool Scene::DestroyInPlace(GameObject& object) {
    if (object.IsDestroyed()) {
        return false;
    }
    object.RefreshActivation(false);
    RunDestruction(object);
    object.DetachFromParent();
    return true;
}

void Scene::RunDestruction(GameObject& object) {
    object.Retire();
    for (size_t i = 0; i < object.children.size(); ++i) {
        RunDestruction(*object.children[i]);
    }
    for (size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (component.IsDestroyed()) {
            continue;
        }
        runtime.Sequences().StopOwnedBy(component);
        if (component.created) {
            component.OnDestroyed();
            runtime.ComponentDestroyed(component);
        }
        component.MarkDestroyed();
    }
}

// In order and in place: a load destroys many roots, and a partition's scratch buffer would
// take the heap for each.
void Scene::MoveDestroyedToGraveyard() {
    auto kept = objects.begin();
    for (auto& object : objects) {
        if (object->IsDestroyed()) {
            graveyard.push_back(std::move(object));
        } else {
            *kept++ = std::move(object);
        }
    }
    objects.erase(kept, objects.end());
}

void Scene::DestroyAtEndOfFrame(GameObject& object) { destroyAtEndOfFrame.emplace_back(&object); }

void Scene::RunDeferredDestroys() {
    for (size_t i = 0; i < destroyAtEndOfFrame.size(); ++i) {
        if (GameObject* object = destroyAtEndOfFrame[i].Get()) {
            Destroy(*object);
        }
    }
    destroyAtEndOfFrame.clear();
}

void Scene::FreeDestroyed() { graveyard.clear(); }

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    ListRoots(roots);
    return roots;
}

void Scene::ListRoots(std::vector<GameObject*>& roots) const {
    roots.clear();
    for (const auto& object : objects) {
        if (object->Parent() == nullptr && !object->IsDestroyed()) {
            roots.push_back(object.get());
        }
    }
}

GameObject* Scene::Find(std::string_view objectName) const {
    for (const auto& object : objects) {
        if (!object->IsDestroyed() && object->Name() == objectName) {
            return object.get();
        }
    }
    return nullptr;
}

void Scene::ClearForLoad(std::string newName) {
    // Every root first, then one pass that moves them out. The roots are listed first, in room
    // kept from the last load: a destruction call may make or destroy objects.
    ListRoots(loadRoots);
    for (GameObject* root : loadRoots) {
        if (!root->SurvivesSceneLoads()) {
            DestroyInPlace(*root);
        }
    }
    loadRoots.clear();
    MoveDestroyedToGraveyard();
    destroyAtEndOfFrame.clear();
    name = std::move(newName);
}

void Scene::DestroyEverything() {
    for (GameObject* root : RootObjects()) {
        Destroy(*root);
    }
    destroyAtEndOfFrame.clear();
    pendingCreation.clear();
    graveyard.clear();
}

}  // namespace Engine
