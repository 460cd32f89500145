/*
 * Owns the scene's objects and takes their components through creation, activation, deactivation
 * and destruction. A component reported by ComponentAdded gets its creation call at once, or at
 * the outermost EndBuild while a build is open. Destruction makes its calls immediately but parks
 * the memory in the graveyard, so pointers stay valid until FreeDestroyed. When the same scene is
 * loaded again, ClearForLoad parks the kept sets, the builder takes them back with TakeKept, and
 * EndBuild destroys what is still parked and records the new sets.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <utility>

#include "engine/ObjectTemplate.h"
#include "engine/Runtime.h"

namespace Engine {

namespace {
// Destroyed objects can still sit in `objects` until MoveDestroyedToGraveyard runs, so the parent
// test alone is not enough.
bool IsLiveRoot(const GameObject& object) { return object.Parent() == nullptr && !object.IsDestroyed(); }

// Depth first, an object before its children. SaveBuiltState lays out its records in this order.
template <class Visit>
void ForEachInTree(GameObject& object, Visit& visit) {
    visit(object);
    for (GameObject* child : object.Children()) {
        ForEachInTree(*child, visit);
    }
}
}  // namespace

Scene::Scene(Runtime& owningRuntime) : runtime(owningRuntime) {}

// Runs in the destructor body, while `runtime` and the lists that destruction calls use are still
// alive.
Scene::~Scene() { DestroyEverything(); }

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    // Growing the vector moves the owning pointers and not the objects, so the returned reference
    // outlives later creations. New objects go at the end, which EndKept relies on.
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
    // Builds nest: at depth 2 the first EndBuild leaves 1 and returns, and the second reaches 0
    // and does the work.
    if (--buildDepth > 0) {
        return;
    }
    // A set the builder did not take back goes; a new one keeps what the builder made of it,
    // before any creation call.
    DestroyParkedKept();
    for (KeptSet& set : keptSets) {
        // A set taken back by TakeKept is already saved, so it keeps the record of its first
        // build.
        if (!set.saved) {
            SaveBuiltState(set);
        }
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
    // A component can come here twice: when a creation call opens and closes a build of its own,
    // that inner EndBuild walks the whole pending list. Those already created are turned away
    // here.
    if (component.created || component.Owner().IsDestroyed()) {
        return;
    }
    // Set before the call, so a nested pass cannot create it again and ActivationChanged accepts
    // it during OnCreate.
    component.created = true;
    runtime.ComponentCreated(component);
    component.OnCreate();
    // OnCreate may have destroyed the component or deactivated its object, so both are asked
    // again.
    if (!component.IsDestroyed() && component.Owner().ActiveInHierarchy()) {
        ActivationChanged(component, true);
    }
}

void Scene::ActivationChanged(Component& component, bool active) {
    if (!component.created || component.IsDestroyed()) {
        return;
    }
    // `activeNotified` makes the two calls alternate: two activations in a row give one
    // OnActivate, and a component that was never activated gets no OnDeactivate.
    if (active && !component.activeNotified) {
        component.activeNotified = true;
        runtime.ComponentActivated();
        component.OnActivate();
    } else if (!active && component.activeNotified) {
        component.activeNotified = false;
        component.OnDeactivate();
        // After OnDeactivate, so that a sequence started in that call is stopped too.
        runtime.Sequences().StopOwnedBy(component);
    }
}

void Scene::Destroy(GameObject& object) {
    if (DestroyInPlace(object)) {
        MoveDestroyedToGraveyard();
    }
}

// The object stays in `objects` afterwards; the caller must follow with MoveDestroyedToGraveyard,
// once for as many objects as it likes.
bool Scene::DestroyInPlace(GameObject& object) {
    if (object.IsDestroyed()) {
        return false;
    }
    // Must come before RunDestruction, because ActivationChanged ignores components already marked
    // destroyed and their OnDeactivate would be lost.
    object.RefreshActivation(false);
    RunDestruction(object);
    object.DetachFromParent();
    return true;
}

void Scene::RunDestruction(GameObject& object) {
    object.Retire();
    // Children are torn down before the object's own components. Both loops use an index and read
    // the size each time, since a destruction call may change the lists.
    for (size_t i = 0; i < object.children.size(); ++i) {
        RunDestruction(*object.children[i]);
    }
    for (size_t i = 0; i < object.components.size(); ++i) {
        Component& component = *object.components[i];
        if (component.IsDestroyed()) {
            continue;
        }
        runtime.Sequences().StopOwnedBy(component);
        // A component whose creation call never ran, for example one destroyed during a build,
        // gets no destruction call either.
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
    // With A, B and C where B is destroyed, B goes to the graveyard, C moves into the second place
    // and the emptied tail is erased, so creation order holds. Before the first destroyed object
    // each pointer is moved onto itself, which unique_ptr allows.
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
    // By index, because a destruction call may queue more objects; those are destroyed in this
    // same pass. An object queued twice is harmless: DestroyInPlace refuses the second time.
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
        if (IsLiveRoot(*object)) {
            roots.push_back(object.get());
        }
    }
}

// With duplicate names the earliest created object wins. Inactive objects are found as well.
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
    // kept from the last load: a destruction call may make or destroy objects. A kept root is
    // parked where it would have been destroyed.
    bool reload = newName == name;
    ListRoots(loadRoots);
    // A root may be destroyed by an earlier root's calls. Its memory is still held by the scene,
    // so the pointer can be used, and DestroyInPlace then does nothing.
    for (GameObject* root : loadRoots) {
        if (root->SurvivesSceneLoads()) {
            continue;
        }
        if (reload && root->keptThroughReloads) {
            root->RefreshActivation(false);
        } else {
            DestroyInPlace(*root);
        }
    }
    loadRoots.clear();
    // On a reload the records stay, waiting for TakeKept. For another scene the kept roots were
    // destroyed above, so their records go too.
    if (reload) {
        for (KeptSet& set : keptSets) {
            set.parked = true;
        }
    } else {
        keptSets.clear();
    }
    MoveDestroyedToGraveyard();
    destroyAtEndOfFrame.clear();
    name = std::move(newName);
}

void Scene::BeginKept(std::string key) {
    keptKey = std::move(key);
    keptStart = objects.size();
}

void Scene::EndKept() {
    KeptSet set;
    set.key = std::move(keptKey);
    // With `keptStart` at 5 and 9 objects now, places 5 to 8 are looked at. Children are passed
    // over, as they come along with their root.
    for (size_t i = keptStart; i < objects.size(); ++i) {
        GameObject& object = *objects[i];
        if (IsLiveRoot(object)) {
            object.keptThroughReloads = true;
            set.roots.emplace_back(&object);
        }
    }
    keptSets.push_back(std::move(set));
    // Inside a build the saving waits for EndBuild, so changes the builder makes after EndKept are
    // recorded too.
    if (buildDepth == 0) {
        SaveBuiltState(keptSets.back());
    }
}

// Writes one record an object and one state a component. An object with two components and a child
// with one give states 0, 1 and 2, which RestoreBuiltState reads back with a running index.
void Scene::SaveBuiltState(KeptSet& set) {
    set.built.clear();
    set.states.clear();
    auto save = [&set](GameObject& object) {
        set.built.push_back({Ref<GameObject>(&object), object.localPosition, object.localEuler, object.localScale, object.activeSelf});
        for (const auto& component : object.components) {
            component->SaveBuiltState(set.states.emplace_back());
        }
    };
    for (const Ref<GameObject>& root : set.roots) {
        if (GameObject* object = root.Get()) {
            ForEachInTree(*object, save);
        }
    }
    set.saved = true;
}

// Nothing added, destroyed or taken away since the build: otherwise a fresh build is the only
// sure way back.
bool Scene::SameShape(const KeptSet& set) const {
    size_t objectCount = 0;
    size_t componentCount = 0;
    bool whole = true;
    auto count = [&](GameObject& object) {
        ++objectCount;
        for (const auto& component : object.components) {
            // A destroyed component that is still listed would leave the count unchanged, so it is
            // looked for separately.
            whole = whole && !component->IsDestroyed();
            ++componentCount;
        }
    };
    for (const Ref<GameObject>& root : set.roots) {
        GameObject* object = root.Get();
        if (object == nullptr || object->Parent() != nullptr) {
            return false;
        }
        ForEachInTree(*object, count);
    }
    // Counts alone can deceive: with one of three objects destroyed and another added there are
    // still three. The lost object's reference gives it away.
    bool recorded = std::all_of(set.built.begin(), set.built.end(), [](const BuiltObject& built) { return built.object.Get() != nullptr; });
    return whole && recorded && objectCount == set.built.size() && componentCount == set.states.size();
}

// Parked, so every object is inactive in the hierarchy: the settings go back without a call,
// and activating the roots then tells each component once.
void Scene::RestoreBuiltState(KeptSet& set) {
    // SameShape must have passed first: the references are used below without a null test, and the
    // states must match the components one for one.
    size_t state = 0;
    for (const BuiltObject& built : set.built) {
        GameObject& object = *built.object.Get();
        object.SetLocalPosition(built.position);
        object.SetEulerAngles(built.euler);
        object.SetLocalScale(built.scale);
        object.activeSelf = built.active;
        for (const auto& component : object.components) {
            component->RestoreBuiltState(set.states[state++]);
            if (component->firstFrameDone && component->hasFirstFrameWork) {
                runtime.ComponentRestarted(*component);
            }
        }
    }
    // Cleared before activation, so that a build ended by an activation call does not destroy this
    // set as a leftover.
    set.parked = false;
    for (const Ref<GameObject>& root : set.roots) {
        root.Get()->RefreshActivation(true);
    }
}

bool Scene::TakeKept(std::string_view key) {
    // Only parked sets match, so a set can be taken back once a load. It then stays in the list,
    // ready for the next reload to park it.
    auto set = std::find_if(keptSets.begin(), keptSets.end(), [key](const KeptSet& kept) { return kept.parked && kept.key == key; });
    if (set == keptSets.end()) {
        return false;
    }
    if (!SameShape(*set)) {
        DestroyKept(*set);
        MoveDestroyedToGraveyard();
        keptSets.erase(set);
        return false;
    }
    RestoreBuiltState(*set);
    return true;
}

void Scene::DropKept() {
    for (const KeptSet& set : keptSets) {
        for (const Ref<GameObject>& root : set.roots) {
            if (GameObject* object = root.Get()) {
                // Without this flag ClearForLoad treats the root like any other and destroys it.
                object->keptThroughReloads = false;
            }
        }
    }
    keptSets.clear();
}

void Scene::DestroyKept(KeptSet& set) {
    for (const Ref<GameObject>& root : set.roots) {
        if (GameObject* object = root.Get()) {
            DestroyInPlace(*object);
        }
    }
}

void Scene::DestroyParkedKept() {
    bool destroyed = false;
    for (KeptSet& set : keptSets) {
        if (set.parked) {
            DestroyKept(set);
            destroyed = true;
        }
    }
    // Sets taken back are no longer parked and stay. With nothing parked, the pass over all
    // objects is spared.
    if (destroyed) {
        std::erase_if(keptSets, [](const KeptSet& set) { return set.parked; });
        MoveDestroyedToGraveyard();
    }
}

void Scene::DestroyEverything() {
    keptSets.clear();
    // Unlike ClearForLoad, this also destroys the roots that survive scene loads.
    for (GameObject* root : RootObjects()) {
        Destroy(*root);
    }
    destroyAtEndOfFrame.clear();
    pendingCreation.clear();
    graveyard.clear();
}

}  // namespace Engine
