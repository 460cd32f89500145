#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BuiltState.h"
#include "engine/GameObject.h"
#include "engine/ObjectTemplate.h"

namespace Engine {

class Runtime;
class ObjectTemplate;

// The live scene: owns its objects and drives their components' lifecycle.
class Scene final : public ObjectOwner {
public:
    explicit Scene(Runtime& runtime);
    ~Scene() override;

    const std::string& Name() const { return name; }

    GameObject& CreateObject(std::string objectName, GameObject* parent = nullptr) override;
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, Vec3 position, Vec3 eulerDegrees = {},
                            ObjectTemplate::Start start = ObjectTemplate::Start::Active);
    // Deactivates the object and its children and runs their destruction calls now; the memory
    // stays valid until the end of the frame.
    void Destroy(GameObject& object);
    void DestroyAtEndOfFrame(GameObject& object);

    // Objects made between Begin and End get their creation and activation calls at End, in
    // creation order, so each component sees its finished object tree.
    void BeginBuild();
    void EndBuild();

    // The roots made between BeginKept and EndKept are kept, as one set, through reloads of
    // this scene: the load parks them (inactive, their sequences stopped, as a destruction
    // would) and the builder takes them back with TakeKept, as they were built; a load of
    // another scene destroys them. Their components get their first-frame calls again.
    void BeginKept(std::string key);
    void EndKept();
    // The parked set back, restored to its built state and active again. False when there is
    // none, or when it changed shape since it was built (then it is destroyed): the builder
    // builds it again.
    bool TakeKept(std::string_view key);
    // The kept sets become plain roots: the next load destroys them and the builder builds
    // them afresh (what a kept reload is compared with).
    void DropKept();

    std::vector<GameObject*> RootObjects() const;
    GameObject* Find(std::string_view objectName) const;
    size_t ObjectCount() const { return objects.size(); }

    bool IsLive() const override { return true; }
    void ComponentAdded(Component& component) override;
    void ActivationChanged(Component& component, bool active) override;

    // Engine-side: scene loads and the end of the frame.
    void ClearForLoad(std::string newName);
    void RunDeferredDestroys();
    void FreeDestroyed();
    void DestroyEverything();

private:
    // Into room the caller keeps: the live objects without a parent.
    void ListRoots(std::vector<GameObject*>& roots) const;
    void RunCreation(Component& component);
    // Destroy without moving the memory to the graveyard; false when it was already destroyed.
    bool DestroyInPlace(GameObject& object);
    void RunDestruction(GameObject& object);
    void MoveDestroyedToGraveyard();

    // What a kept object goes back to at a reload.
    struct BuiltObject {
        Ref<GameObject> object;
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
        bool active = true;
    };
    struct KeptSet {
        std::string key;
        std::vector<Ref<GameObject>> roots;
        std::vector<BuiltObject> built;
        // One a component, in the order the objects are listed.
        std::vector<BuiltState> states;
        bool saved = false;
        bool parked = false;
    };
    void SaveBuiltState(KeptSet& set);
    bool SameShape(const KeptSet& set) const;
    void RestoreBuiltState(KeptSet& set);
    void DestroyKept(KeptSet& set);
    void DestroyParkedKept();

    Runtime& runtime;
    std::string name;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<Ref<GameObject>> destroyAtEndOfFrame;
    std::vector<Ref<Component>> pendingCreation;
    std::vector<GameObject*> loadRoots;
    std::vector<KeptSet> keptSets;
    // Where the set being built began in `objects`.
    size_t keptStart = 0;
    std::string keptKey;
    int buildDepth = 0;
};

}  // namespace Engine
