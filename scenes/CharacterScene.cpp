#include "scenes/CharacterScene.h"

#include "engine/Engine.h"
#include "scenes/CentredCharacterName.h"
#include "scenes/CharacterRoster.h"
#include "scenes/GameSounds.h"
#include "scenes/ScreenWidgets.h"
#include "screens/ButtonBinding.h"
#include "screens/CharacterScroller.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"

namespace {

using namespace ScreenWidgets;
using Engine::GameObject;
using Engine::Vec2;

// Neighbours close enough to peek in at the screen's edges, so the row reads as one to drag.
constexpr float RowSpacing = 1.9f;
// The least gain the designer may give: with neighbours this close, a swipe across the whole
// screen still passes only a handful of characters.
constexpr float DragGain = 0.1f;
// Dark enough to read as not yours, light enough that the pattern shows through.
constexpr Engine::Rgba LockedTint{0.26f, 0.28f, 0.38f, 1.0f};
// The stage lies under the centred character's lowest point (grown by half); the others hover
// a little over it.
constexpr float StageTop = -0.76f;

Engine::Assets& Assets() { return Engine::Runtime::Current().AssetStore(); }

// The services the carousel uses. Reached from the game scene they are already there and these
// copies remove themselves; opened on its own (a tool, a test) the scene brings them.
void BuildServices(Engine::Scene& scene) {
    auto& sound = scene.CreateObject("SoundManager");
    sound.AddComponent<Engine::AudioPlayer>();
    AssignGameSounds(sound.AddComponent<ZarvoGames::SoundManager>());
    scene.CreateObject("CoinManager").AddComponent<ZarvoGames::CoinManager>();
    BuildCharacterManager(scene);
}

// Looking along +z as the game's camera does, so the row moves the way the finger does on the
// screen; the centred character steps back onto the pedestal, grown enough to stand out.
void BuildCamera(Engine::Scene& scene) {
    auto& camera = scene.CreateObject("Main Camera");
    camera.SetPosition({0.0f, 2.4f, -9.0f});
    camera.SetEulerAngles({15.0f, 0.0f, 0.0f});
    camera.AddComponent<Engine::Camera>().fieldOfView = 36.0f;
    camera.GetComponent<Engine::Camera>()->MakeMain();
}

// A deep strip of the track's ground, the row standing on it and a gold pedestal where the
// centred character stands.
void BuildStage(Engine::Scene& scene) {
    auto& stage = scene.CreateObject("Stage");
    stage.SetPosition({0.0f, StageTop, 0.0f});
    auto add = [&](const char* name, const Engine::Mesh& mesh, Engine::Material& material, Engine::Vec3 at) {
        auto& part = stage.CreateChild(name);
        part.SetLocalPosition(at);
        part.AddComponent<Engine::MeshHolder>().mesh = &mesh;
        part.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&material);
    };
    add("Floor", Assets().BoxOnce("stage-floor", {80.0f, 0.2f, 16.0f}),
        Assets().MaterialNamed("StageFloor", {0.16f, 0.44f, 0.52f, 1.0f}), {0.0f, -0.1f, 5.5f});
    add("Pedestal", Assets().CylinderOnce("stage-pedestal", 1.1f, 0.1f, 48),
        Assets().MaterialNamed("StagePedestal", {1.0f, 0.84f, 0.22f, 1.0f}), {0.0f, 0.0f, 2.0f});
}

void Bind(Engine::UIButton& button, CharacterScroller& carousel, void (CharacterScroller::*handler)()) {
    button.Owner().AddComponent<ButtonBinding>().Bind(button, [target = Engine::Ref<CharacterScroller>(&carousel), handler] {
        if (CharacterScroller* live = target.Get()) {
            (live->*handler)();
        }
    });
}

void BuildCoinCounter(GameObject& screen, CharacterScroller& carousel) {
    GameObject& badge = Widget(screen, "CoinCounter", {{0.0f, 1.0f}, {300.0f, 110.0f}, {40.0f, -60.0f}, {0.0f, 1.0f}});
    Fill(badge, Panel);
    Disc(Widget(badge, "Coin", {{0.0f, 0.5f}, {70.0f, 70.0f}, {20.0f, 0.0f}, {0.0f, 0.5f}}), Gold);
    auto& count = Label(badge, "Count", {{0.0f, 0.5f}, {190.0f, 100.0f}, {105.0f, 0.0f}, {0.0f, 0.5f}}, "0", 64.0f, White);
    count.alignment = Engine::UIText::Alignment::Left;
    carousel.totalCoinsTxt = &count;
}

void BuildPriceDisplay(GameObject& screen, CharacterScroller& carousel) {
    GameObject& price = Widget(screen, "PriceUI", {{0.5f, 0.3f}, {340.0f, 110.0f}});
    Fill(price, Panel);
    GameObject& cost = Widget(price, "Cost", {{0.5f, 0.5f}, {340.0f, 110.0f}});
    Disc(Widget(cost, "Coin", {{0.0f, 0.5f}, {70.0f, 70.0f}, {30.0f, 0.0f}, {0.0f, 0.5f}}), Gold);
    auto& amount = Label(cost, "Price", {{0.0f, 0.5f}, {220.0f, 100.0f}, {115.0f, 0.0f}, {0.0f, 0.5f}}, "0", 64.0f, Gold);
    amount.alignment = Engine::UIText::Alignment::Left;
    carousel.characterPriceUI = &price;
    carousel.characterCostUI = &cost;
    carousel.characterPriceTxt = &amount;
    carousel.characterOwnedTxt = &Label(price, "Owned", {{0.5f, 0.5f}, {340.0f, 100.0f}}, "Owned", 60.0f, White);
}

void BuildButtons(GameObject& screen, CharacterScroller& carousel) {
    const Place action{{0.5f, 0.2f}, {520.0f, 160.0f}};
    Engine::UIButton& unlock = Button(screen, "UnlockButton", action, "Unlock", 72.0f, Primary, PrimaryText);
    Bind(unlock, carousel, &CharacterScroller::UnlockBtn);
    carousel.unlockButtonObject = &unlock.Owner();
    carousel.unlockBtn = &unlock;
    Engine::UIButton& select = Button(screen, "SelectButton", action, "Select", 72.0f, Primary, PrimaryText);
    Bind(select, carousel, &CharacterScroller::SelectBtn);
    carousel.selectButonObject = &select.Owner();
    Bind(Button(screen, "BackButton", {{0.5f, 0.085f}, {360.0f, 130.0f}}, "Back", 60.0f, Secondary, White), carousel,
         &CharacterScroller::BackBtn);
}

void BuildScreen(Engine::Scene& scene, CharacterScroller& carousel) {
    GameObject& screen = Root(scene, "CharacterUI");
    // Navy, as the hint: white would all but vanish into the pale sky behind them.
    Label(screen, "Title", {{0.5f, 1.0f}, {1000.0f, 120.0f}, {0.0f, -200.0f}, {0.5f, 1.0f}}, "Choose your ball", 80.0f,
          PrimaryText);
    auto& name = Label(screen, "Name", {{0.5f, 0.775f}, {900.0f, 110.0f}}, "", 84.0f, PrimaryText);
    auto& naming = screen.AddComponent<CentredCharacterName>();
    naming.carousel = &carousel;
    naming.nameTxt = &name;
    Label(screen, "Hint", {{0.5f, 0.73f}, {900.0f, 60.0f}}, "Drag sideways to see the others", 44.0f,
          PrimaryText);
    BuildCoinCounter(screen, carousel);
    BuildPriceDisplay(screen, carousel);
    BuildButtons(screen, carousel);
}

}  // namespace

void BuildCharacterScene(Engine::Scene& scene) {
    BuildServices(scene);
    BuildCamera(scene);
    BuildStage(scene);
    auto& carousel = scene.CreateObject(CarouselObjectName).AddComponent<CharacterScroller>();
    carousel.spaceBetweenCharacters = RowSpacing;
    carousel.scrollingSpeed = DragGain;
    carousel.lockedColor = LockedTint;
    BuildScreen(scene, carousel);
}
