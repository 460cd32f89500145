#include "scenes/GameplayScene.h"

#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"
#include "scenes/FollowBehind.h"
#include "scenes/GameSounds.h"
#include "scenes/GameplayTuning.h"
#include "services/DailyRewardManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"
#include "track/EndPlatformController.h"
#include "track/ObjectReseter.h"
#include "track/PlatformController.h"

namespace {

constexpr float PlatformLength = 6.0f;
constexpr float GroundThickness = 0.5f;
// Lanes abut, so a ball between two lanes during a side step still has ground under it.
constexpr float LaneWidth = 2.0f;
constexpr float BallRadius = 0.5f;
// The recycling trigger sits this far behind the ball: more than a platform's length, so a
// platform is retired only once the ball has left it.
constexpr float ReseterDistance = PlatformLength + 2.0f;
// Ground beyond the end wall: the ball rolls on while the screen fades and the scene reloads.
constexpr int RunOffSegments = 6;
constexpr float EndWallHeight = 16.0f;

Engine::Assets& Assets() { return Engine::Runtime::Current().AssetStore(); }

const Engine::Mesh& MeshOnce(Engine::Mesh mesh) {
    if (const Engine::Mesh* existing = Assets().FindMesh(mesh.name)) {
        return *existing;
    }
    return Assets().AddMesh(std::move(mesh));
}

Engine::MeshRenderer& AddModel(Engine::GameObject& object, const Engine::Mesh& mesh, Engine::Material& material) {
    object.AddComponent<Engine::MeshHolder>().mesh = &mesh;
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetSharedMaterial(&material);
    return renderer;
}

Engine::BoxCollider& AddBox(Engine::GameObject& object, Engine::Vec3 size, const char* tag, bool trigger = false) {
    auto& collider = object.AddComponent<Engine::BoxCollider>();
    collider.size = size;
    collider.tag = tag;
    collider.isTrigger = trigger;
    return collider;
}

const Engine::ObjectTemplate& PlatformTemplate() {
    return Assets().AddTemplate("Platform", [](Engine::GameObject& root) {
        const Engine::Mesh& groundMesh =
            MeshOnce(Engine::Mesh::Box("ground", {LaneWidth, GroundThickness, PlatformLength}));
        Engine::Material& ground = Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
        auto& controller = root.AddComponent<PlatformController>();
        for (float lane : {-2.0f, 0.0f, 2.0f}) {
            auto& piece = root.CreateChild("Ground");
            // The ground's top is the platform's origin: half a ball below the ball's centre.
            piece.SetLocalPosition({lane, -GroundThickness * 0.5f, 0.0f});
            controller.grounds.push_back(&AddModel(piece, groundMesh, ground));
            AddBox(piece, {LaneWidth, GroundThickness, PlatformLength}, "Respawn");
        }
    });
}

const Engine::ObjectTemplate& CoinExplodeTemplate() {
    return Assets().AddTemplate("CoinExplode", [](Engine::GameObject& root) {
        auto& burst = root.AddComponent<Engine::ParticleEffect>();
        burst.startLifetimeMultiplier = 0.5f;
        burst.startSpeed = 3.0f;
        burst.color = {1.0f, 0.85f, 0.2f, 1.0f};
    });
}

PlayerController& BuildBall(Engine::Scene& scene) {
    auto& ball = scene.CreateObject("Ball");
    auto& controller = ball.AddComponent<PlayerController>();
    AddBox(ball, Engine::Vec3::One() * (2.0f * BallRadius), "Player");

    auto& model = ball.CreateChild("Model");
    controller.meshRender = &AddModel(model, MeshOnce(Engine::Mesh::Sphere("ball", BallRadius, 12, 16)),
                                      Assets().MaterialNamed("Ball", {0.98f, 0.98f, 0.98f, 1}));
    controller.meshFilter = model.GetComponent<Engine::MeshHolder>();

    auto& magnet = ball.CreateChild("Magnet");
    AddModel(magnet, MeshOnce(Engine::Mesh::Cylinder("magnet-ring", 1.1f, 0.1f, 24)),
             Assets().MaterialNamed("MagnetField", {0.4f, 0.7f, 1.0f, 0.5f}));
    controller.magnet = &magnet;

    auto& trail = ball.CreateChild("Trail");
    trail.SetLocalPosition({0.0f, -0.2f, -0.9f});
    AddModel(trail, MeshOnce(Engine::Mesh::Box("trail", {0.5f, 0.1f, 1.2f})),
             Assets().MaterialNamed("Trail", {1.0f, 1.0f, 1.0f, 0.6f}));
    controller.trail = &trail;

    auto& explode = ball.CreateChild("Explode");
    auto& burst = explode.AddComponent<Engine::ParticleEffect>();
    burst.startLifetimeMultiplier = 1.0f;
    burst.particleCount = 32;
    burst.color = {1.0f, 1.0f, 1.0f, 1.0f};
    controller.playerExplode = &burst;
    return controller;
}

void BuildCamera(Engine::Scene& scene) {
    auto& camera = scene.CreateObject("Main Camera");
    // Behind and above the ball, looking down the track: in portrait the three lanes fill the
    // width and several platforms ahead stay in view.
    camera.SetPosition({0.0f, 5.5f, -8.5f});
    camera.SetEulerAngles({22.0f, 0.0f, 0.0f});
    camera.AddComponent<Engine::Camera>().MakeMain();
    camera.AddComponent<CameraController>();
}

EndPlatformController& BuildFinishPlatform(Engine::Scene& scene) {
    auto& finish = scene.CreateObject("EndPlatform");
    auto& controller = finish.AddComponent<EndPlatformController>();
    Engine::Material& ground = Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
    Engine::Material& wall = Assets().MaterialNamed("EndWall", {1.0f, 1.0f, 1.0f, 0.85f});
    const Engine::Mesh& segmentMesh = MeshOnce(Engine::Mesh::Box("finish-ground", {6.0f, GroundThickness, PlatformLength}));
    // Segments one platform long, so the recycling trigger takes each only after the ball.
    for (int i = 0; i <= RunOffSegments; ++i) {
        auto& segment = finish.CreateChild("FinishGround");
        segment.SetLocalPosition({0.0f, -GroundThickness * 0.5f, PlatformLength * static_cast<float>(i)});
        AddModel(segment, segmentMesh, ground);
        AddBox(segment, {6.0f, GroundThickness, PlatformLength}, "Untagged");
    }
    // Taller than the highest jump (35 units/s against 50 of gravity rises about 12), so no
    // ball passes over it.
    auto& endWall = finish.CreateChild("EndWall");
    endWall.SetLocalPosition({0.0f, EndWallHeight * 0.5f, PlatformLength * 0.5f + 0.25f});
    AddModel(endWall, MeshOnce(Engine::Mesh::Box("end-wall", {6.0f, EndWallHeight, 0.5f})), wall);
    AddBox(endWall, {6.0f, EndWallHeight, 0.5f}, "EndWall");

    auto& label = finish.CreateChild("LevelText");
    label.SetLocalPosition({0.0f, 4.0f, PlatformLength * 0.5f});
    auto& text = label.AddComponent<Engine::TextMesh>();
    text.text = "LEVEL";
    text.characterSize = 1.2f;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    controller.nextLevelText = &text;
    return controller;
}

void BuildReseter(Engine::Scene& scene, Engine::GameObject& ball) {
    auto& reseter = scene.CreateObject("ObjectReseter");
    reseter.SetPosition({0.0f, 0.0f, ball.Position().z - ReseterDistance});
    AddBox(reseter, {12.0f, 8.0f, 0.5f}, "Untagged", true);
    reseter.AddComponent<ObjectReseter>();
    auto& follow = reseter.AddComponent<FollowBehind>();
    follow.target = &ball;
    follow.zOffset = -ReseterDistance;
}

// The app-lifetime services: the first load keeps them for the whole run; the copies a
// reload builds remove themselves.
void BuildServices(Engine::Scene& scene) {
    auto& sound = scene.CreateObject("SoundManager");
    sound.AddComponent<Engine::AudioPlayer>();
    AssignGameSounds(sound.AddComponent<ZarvoGames::SoundManager>());
    scene.CreateObject("DailyRewardManager").AddComponent<ZarvoGames::DailyRewardManager>();
    scene.CreateObject("ShareManager").AddComponent<ZarvoGames::ShareManager>();
}

}  // namespace

void BuildGameplayScene(Engine::Scene& scene) {
    BuildServices(scene);
    auto& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
    PlayerController& ball = BuildBall(scene);
    BuildCamera(scene);
    manager.endPlatformControl = &BuildFinishPlatform(scene);
    BuildReseter(scene, ball.Owner());

    manager.savedLevels = GameplayCheckpointLevels();
    manager.levelsData = GameplayLevelBands();
    manager.platformTemplate = &PlatformTemplate();
    manager.coinExplodeTemplate = &CoinExplodeTemplate();
    // CALL SITE (track content): obstacleTemplate, coinTemplate and magnetTemplate.
    manager.groundMaterial = &Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
    manager.obstacleMaterial = &Assets().MaterialNamed("Obstacle", {0.95f, 0.35f, 0.35f, 1});
}
