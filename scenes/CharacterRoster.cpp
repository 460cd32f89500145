#include "scenes/CharacterRoster.h"

#include <string>

#include "engine/Engine.h"
#include "scenes/CharacterLooks.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"

namespace {

struct Character {
    const char* name;
    int price;
    bool isFree;
    Engine::Mesh (*look)(std::string meshName);
};

// Columns: name (its upper case is the unlock key, so no two may match), price in coins, free.
// The first is what the ball wore before there was a choice. Prices rise along the row; the
// dearest is about what a good player collects in three dozen levels.
constexpr Character Roster[] = {
    {"Pearl", 0, true, CharacterLooks::Pearl},
    {"Beach", 0, true, CharacterLooks::Beach},
    {"Tiger", 60, false, CharacterLooks::Tiger},
    {"Ladybug", 120, false, CharacterLooks::Ladybug},
    {"Duo", 200, false, CharacterLooks::Duo},
    {"Ringo", 300, false, CharacterLooks::Ringo},
    {"Peeper", 420, false, CharacterLooks::Peeper},
    {"Ruby", 560, false, CharacterLooks::Ruby},
    {"Chrome", 750, false, CharacterLooks::Chrome},
    {"Neon", 1000, false, CharacterLooks::Neon},
};

Engine::Assets& Assets() { return Engine::Runtime::Current().AssetStore(); }

const Engine::ObjectTemplate& TemplateOf(const Character& character) {
    std::string name = std::string("Character") + character.name;
    return Assets().AddTemplate(name, [character, name](Engine::GameObject& root) {
        auto& info = root.AddComponent<CharacterInfo>();
        info.characterName = character.name;
        info.characterPrice = character.price;
        info.isFree = character.isFree;
        const Engine::Mesh* mesh = Assets().FindMesh(name);
        if (mesh == nullptr) {
            mesh = &Assets().AddMesh(character.look(name));
        }
        // White, so the painted faces show as they are; the carousel tints its own copies.
        Engine::Material& skin = Assets().MaterialNamed(name, {1.0f, 1.0f, 1.0f, 1.0f});
        auto& model = root.CreateChild("Model");
        model.AddComponent<Engine::MeshHolder>().mesh = mesh;
        model.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&skin);
    });
}

}  // namespace

std::vector<const Engine::ObjectTemplate*> CharacterTemplates() {
    std::vector<const Engine::ObjectTemplate*> templates;
    for (const Character& character : Roster) {
        templates.push_back(&TemplateOf(character));
    }
    return templates;
}

void BuildCharacterManager(Engine::Scene& scene) {
    scene.CreateObject("CharacterManager").AddComponent<CharacterManager>().characters = CharacterTemplates();
}
