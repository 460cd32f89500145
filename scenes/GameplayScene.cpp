#include "scenes/GameplayScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "player/BallShadow.h"
#include "player/CameraController.h"
#include "player/ObstacleFader.h"
#include "player/PlayerController.h"
#include "player/TrailStreak.h"
#include "scenes/CharacterRoster.h"
#include "scenes/GameplayAds.h"
#include "scenes/GameSounds.h"
#include "scenes/GameplayScreens.h"
#include "scenes/GameplayTuning.h"
#include "screens/CharacterManager.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"
#include "track/EndPlatformController.h"
#include "track/FollowBehind.h"
#include "track/ItemController.h"
#include "track/ObjectReseter.h"
#include "track/ObstacleController.h"
#include "track/PlatformController.h"
#include "track/RisingLabel.h"

namespace {

constexpr float PlatformLength = 6.0f;
constexpr float GroundThickness = 0.5f;
// Lanes abut, so a ball between two lanes during a side step still has ground under it.
constexpr float LaneWidth = 2.0f;
constexpr float BallRadius = 0.5f;
// The recycling trigger sits this far behind the ball. It meets a platform's back edge first,
// so the platform's front edge is then a platform's length nearer the ball: that edge must be
// behind the camera (8.5 behind the ball, plus up to a unit of follow lag) before it goes.
constexpr float ReseterDistance = 2.0f * PlatformLength + 4.0f;
// The ground pieces' centres lie this far below the platform's origin; items stand 0.2 above
// that centre, so their models are raised to float at the ball's height.
constexpr float GroundCentreDepth = GroundThickness * 0.5f;
constexpr float ItemRise = BallRadius + GroundCentreDepth - 0.2f;
// Ground beyond the end wall: the ball rolls on while the screen fades and the scene reloads.
constexpr int RunOffSegments = 6;
constexpr float EndWallHeight = 16.0f;

Engine::Assets& Assets() { return Engine::Runtime::Current().AssetStore(); }

// A piece's colour where it keeps the material's.
constexpr Engine::Rgba Unpainted{1.0f, 1.0f, 1.0f, 1.0f};

// A box of its own size at its own centre, one of the pieces of a mesh.
struct BoxPiece {
    Engine::Vec3 size;
    Engine::Vec3 centre;
    Engine::Rgba paint = Unpainted;
};

// A mesh at its own centre, one of the pieces of a joined mesh, painted in a colour: pieces of
// several colours drawn with a white material go out in one call.
struct MeshPiece {
    Engine::Mesh mesh;
    Engine::Vec3 centre;
    Engine::Rgba paint = Unpainted;
};

// Meshes at their centres, one mesh: pieces nobody looks up one by one are drawn by one object
// instead of one object each. Only a join with a painted piece carries colours.
Engine::Mesh JoinPieces(const std::string& name, const std::vector<MeshPiece>& pieces) {
    Engine::Mesh all;
    all.name = name;
    bool painted =
        std::any_of(pieces.begin(), pieces.end(), [](const MeshPiece& piece) { return piece.paint != Unpainted; });
    for (const MeshPiece& piece : pieces) {
        auto base = static_cast<uint32_t>(all.positions.size());
        for (Engine::Vec3 position : piece.mesh.positions) {
            all.positions.push_back(position + piece.centre);
        }
        all.normals.insert(all.normals.end(), piece.mesh.normals.begin(), piece.mesh.normals.end());
        if (painted) {
            all.colors.insert(all.colors.end(), piece.mesh.positions.size(), piece.paint);
        }
        for (uint32_t index : piece.mesh.indices) {
            all.indices.push_back(base + index);
        }
        all.twoSided = all.twoSided || piece.mesh.twoSided;
    }
    all.ComputeBounds();
    return all;
}

const Engine::Mesh& BoxesOnce(const std::string& name, std::initializer_list<BoxPiece> pieces) {
    return Assets().MeshOnce(name, [&] {
        std::vector<MeshPiece> boxes;
        for (const BoxPiece& piece : pieces) {
            boxes.push_back({Engine::Mesh::Box(name, piece.size), piece.centre, piece.paint});
        }
        return JoinPieces(name, boxes);
    });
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
            Assets().BoxOnce("ground", {LaneWidth, GroundThickness, PlatformLength});
        Engine::Material& ground = Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
        auto& controller = root.AddComponent<PlatformController>();
        for (float lane : {-2.0f, 0.0f, 2.0f}) {
            auto& piece = root.CreateChild("Ground");
            // The ground's top is the platform's origin: half a ball below the ball's centre.
            piece.SetLocalPosition({lane, -GroundCentreDepth, 0.0f});
            controller.grounds.push_back(&AddModel(piece, groundMesh, ground));
            AddBox(piece, {LaneWidth, GroundThickness, PlatformLength}, Tags::Respawn);
        }
        // Dark seams between the lanes and along the edges, whatever the band's ground colour:
        // see-through strips just above the ground. Flat, they go through the rasterizer once
        // where thin boxes went six faces a strip, each long across the screen; their shade is
        // what two layers of 45 % gave (1 - 0.55 squared).
        const Engine::Mesh& seamMesh = Assets().MeshOnce("lane-seams", [] {
            Engine::Mesh strip = Engine::Mesh::Rectangle("lane-seams", 0.08f, PlatformLength);
            return JoinPieces("lane-seams", {{strip, {-3.0f, 0.0f, 0.0f}},
                                             {strip, {-1.0f, 0.0f, 0.0f}},
                                             {strip, {1.0f, 0.0f, 0.0f}},
                                             {strip, {3.0f, 0.0f, 0.0f}}});
        });
        Engine::Material& seam = Assets().MaterialNamed("LaneSeam", {0.05f, 0.05f, 0.12f, 0.6975f});
        auto& lines = root.CreateChild("LaneSeams");
        lines.SetLocalPosition({0.0f, 0.011f, 0.0f});
        AddModel(lines, seamMesh, seam);
    });
}

// A block standing on a dark base, both on the ground piece: the block takes the band's
// obstacle colour through the shared material, the base keeps it apart from any ground.
const Engine::ObjectTemplate& ObstacleTemplate() {
    return Assets().AddTemplate("Obstacle", [](Engine::GameObject& root) {
        constexpr Engine::Vec3 BlockSize{1.6f, 1.2f, 1.0f};
        Engine::Material& material = Assets().MaterialNamed("Obstacle", {0.95f, 0.35f, 0.35f, 1});
        auto& controller = root.AddComponent<ObstacleController>();
        auto& base = root.CreateChild("Base");
        base.SetLocalPosition({0.0f, GroundCentreDepth + 0.03f, 0.0f});
        AddModel(base, Assets().BoxOnce("obstacle-base", {1.8f, 0.06f, 1.2f}),
                 Assets().MaterialNamed("ObstacleBase", {0.08f, 0.06f, 0.10f, 1}));
        auto& block = root.CreateChild("Block");
        Engine::Vec3 blockCentre{0.0f, GroundCentreDepth + 0.06f + BlockSize.y * 0.5f, 0.0f};
        block.SetLocalPosition(blockCentre);
        controller.meshRender = &AddModel(block, Assets().BoxOnce("obstacle-block", BlockSize), material);
        // On the root, so the recycling trigger retires the whole obstacle.
        AddBox(root, BlockSize, Tags::Finish).center = blockCentre;
    });
}

// A flat gold disc standing upright, facing the ball, at the ball's height.
const Engine::ObjectTemplate& CoinTemplate() {
    return Assets().AddTemplate("Coin", [](Engine::GameObject& root) {
        auto& item = root.AddComponent<ItemController>();
        item.itemType = ItemType::COIN;
        auto& disc = root.CreateChild("Disc");
        disc.SetLocalPosition({0.0f, ItemRise, 0.0f});
        disc.SetEulerAngles({90.0f, 0.0f, 0.0f});
        item.meshRender = &AddModel(disc, Assets().CylinderOnce("coin", 0.35f, 0.08f, 20),
                                    Assets().MaterialNamed("Coin", CoinGold));
        AddBox(root, {0.8f, 0.8f, 0.8f}, "Untagged", true).center = {0.0f, ItemRise, 0.0f};
    });
}

// A red horseshoe, open side down, with silver tips.
const Engine::ObjectTemplate& MagnetTemplate() {
    return Assets().AddTemplate("Magnet", [](Engine::GameObject& root) {
        auto& item = root.AddComponent<ItemController>();
        item.itemType = ItemType::MAGNET;
        constexpr Engine::Rgba TipSilver{0.85f, 0.88f, 0.92f, 1};
        // The horseshoe hangs from the root, raised to float at the ball's height. Its legs and
        // tips share the bridge's mesh, painted (the bridge's width and depth hold them all, so
        // the item's measured footprint is the bridge's): one object and one draw call for a
        // magnet, in each of the many pooled magnets.
        constexpr float BridgeRise = 0.28f;
        auto& bridge = root.CreateChild("Bridge");
        bridge.SetLocalPosition({0.0f, ItemRise + BridgeRise, 0.0f});
        constexpr Engine::Vec3 LegSize{0.18f, 0.40f, 0.2f};
        constexpr Engine::Vec3 TipSize{0.18f, 0.14f, 0.2f};
        constexpr float TipDrop = BridgeRise + 0.27f;
        const Engine::Mesh& horseshoe = BoxesOnce("magnet", {{{0.72f, 0.16f, 0.2f}, Engine::Vec3::Zero(), MagnetRed},
                                                             {LegSize, {-0.27f, -BridgeRise, 0.0f}, MagnetRed},
                                                             {LegSize, {0.27f, -BridgeRise, 0.0f}, MagnetRed},
                                                             {TipSize, {-0.27f, -TipDrop, 0.0f}, TipSilver},
                                                             {TipSize, {0.27f, -TipDrop, 0.0f}, TipSilver}});
        item.meshRender = &AddModel(bridge, horseshoe, Assets().MaterialNamed("Magnet", Unpainted));
        AddBox(root, {0.8f, 0.8f, 0.8f}, "Untagged", true).center = {0.0f, ItemRise, 0.0f};
    });
}

// Gold sparks where a coin was, and a "+1" rising out of them.
const Engine::ObjectTemplate& CoinExplodeTemplate() {
    return Assets().AddTemplate("CoinExplode", [](Engine::GameObject& root) {
        auto& burst = root.AddComponent<Engine::ParticleEffect>();
        burst.startLifetimeMultiplier = 0.5f;
        burst.startSpeed = 3.0f;
        burst.startSize = 0.14f;
        burst.particleCount = 20;
        burst.color = CoinGold;
        auto& plusOne = root.CreateChild("PlusOne");
        auto& text = plusOne.AddComponent<Engine::TextMesh>();
        text.text = "+1";
        text.characterSize = 0.5f;
        text.color = CoinGold;
        auto& rising = plusOne.AddComponent<RisingLabel>();
        rising.text = &text;
        // Gold on the white ball would not read: it starts over the ball's top.
        rising.startHeight = BallRadius + 0.35f;
    });
}

// A ring of alternating red and white blocks around the ball; it spins while magnet mode is on.
void BuildMagnetRing(Engine::GameObject& magnet) {
    const Engine::Mesh& block = Assets().BoxOnce("magnet-ring-block", {0.22f, 0.14f, 0.22f});
    Engine::Material& red = Assets().MaterialNamed("MagnetRingRed", {0.95f, 0.15f, 0.15f, 0.9f});
    Engine::Material& white = Assets().MaterialNamed("MagnetRingWhite", {0.95f, 0.95f, 1.0f, 0.9f});
    constexpr int Blocks = 12;
    constexpr float Radius = 0.95f;
    for (int i = 0; i < Blocks; ++i) {
        float angle = 2.0f * Engine::Math::Pi * static_cast<float>(i) / static_cast<float>(Blocks);
        auto& piece = magnet.CreateChild("RingBlock");
        piece.SetLocalPosition({Radius * std::cos(angle), 0.0f, Radius * std::sin(angle)});
        piece.SetEulerAngles({0.0f, -angle / Engine::Math::DegToRad, 0.0f});
        AddModel(piece, block, i % 2 == 0 ? red : white);
    }
}

// A flat streak along the ball's recent path, narrowing and fading with age (TrailStreak).
void BuildTrail(Engine::GameObject& trail) {
    trail.AddComponent<TrailStreak>().drop = BallRadius - 0.012f;
    const Engine::Mesh& mesh = Assets().BoxOnce("trail-segment", {1.0f, 0.005f, 1.0f});
    for (int i = 0; i < TrailStreak::MaxSegments; ++i) {
        float fade = 1.0f - static_cast<float>(i) / static_cast<float>(TrailStreak::MaxSegments);
        auto& segment = trail.CreateChild("TrailSegment");
        segment.SetLocalScale({0.08f + 0.40f * fade, 1.0f, 0.0f});
        AddModel(segment, mesh, Assets().MaterialNamed("Trail" + std::to_string(i), {1.0f, 1.0f, 1.0f, 0.5f * fade * fade}));
    }
}

// Concentric discs of faint shade: where they overlap the middle is darkest, a soft edge
// without a texture.
void BuildShadow(Engine::Scene& scene, PlayerController& ball) {
    auto& shadow = scene.CreateObject("BallShadow");
    auto& follow = shadow.AddComponent<BallShadow>();
    follow.ball = &ball.Owner();
    follow.ballModel = ball.meshRender;
    follow.restingDepth = BallRadius;
    // A disc is one face, blended once, with the depth of two layers of 9 % shade.
    constexpr float DiscShade = 1.0f - (1.0f - 0.09f) * (1.0f - 0.09f);
    Engine::Material& shade = Assets().MaterialNamed("Shadow", {0.0f, 0.0f, 0.06f, DiscShade});
    constexpr int Discs = 6;
    for (int i = 0; i < Discs; ++i) {
        float radius = 0.58f - 0.07f * static_cast<float>(i);
        auto& disc = shadow.CreateChild("ShadowDisc");
        // Each a hair above the last, so the smaller ones are not hidden by the larger.
        disc.SetLocalPosition({0.0f, 0.0005f * static_cast<float>(i), 0.0f});
        // One disc mesh scaled to each radius, so the six go out in one draw call.
        disc.SetLocalScale({radius, 1.0f, radius});
        AddModel(disc, Assets().MeshOnce("shadow-disc", [] { return Engine::Mesh::Disc("shadow-disc", 1.0f, 28); }), shade);
    }
}

PlayerController& BuildBall(Engine::Scene& scene) {
    auto& ball = scene.CreateObject("Ball");
    auto& controller = ball.AddComponent<PlayerController>();
    AddBox(ball, Engine::Vec3::One() * (2.0f * BallRadius), Tags::Player);

    auto& model = ball.CreateChild("Model");
    controller.meshRender = &AddModel(model, Assets().MeshOnce("ball", [] { return Engine::Mesh::Sphere("ball", BallRadius, 12, 16); }),
                                      Assets().MaterialNamed("Ball", {0.98f, 0.98f, 0.98f, 1}));
    controller.meshFilter = model.GetComponent<Engine::MeshHolder>();

    auto& magnet = ball.CreateChild("Magnet");
    BuildMagnetRing(magnet);
    controller.magnet = &magnet;

    auto& trail = ball.CreateChild("Trail");
    BuildTrail(trail);
    controller.trail = &trail;

    auto& explode = ball.CreateChild("Explode");
    auto& burst = explode.AddComponent<Engine::ParticleEffect>();
    burst.startLifetimeMultiplier = 1.0f;
    burst.startSpeed = 5.0f;
    burst.startSize = 0.3f;
    burst.particleCount = 40;
    burst.color = {1.0f, 1.0f, 1.0f, 1.0f};
    controller.playerExplode = &burst;
    return controller;
}

void BuildCamera(Engine::Scene& scene, Engine::GameObject& ball) {
    auto& camera = scene.CreateObject("Main Camera");
    // Behind and above the ball, looking down the track: in portrait the three lanes fill the
    // width and several platforms ahead stay in view.
    camera.SetPosition({0.0f, 5.5f, -8.5f});
    camera.SetEulerAngles({22.0f, 0.0f, 0.0f});
    auto& view = camera.AddComponent<Engine::Camera>();
    view.MakeMain();
    // The band recolours the shared ground, so the bars follow it.
    view.backdropGround = &Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
    camera.AddComponent<CameraController>();
    auto& fader = camera.AddComponent<ObstacleFader>();
    fader.ball = &ball;
    fader.obstacleMaterial = &Assets().MaterialNamed("Obstacle", {0.95f, 0.35f, 0.35f, 1});
}

EndPlatformController& BuildFinishPlatform(Engine::Scene& scene) {
    auto& finish = scene.CreateObject("EndPlatform");
    auto& controller = finish.AddComponent<EndPlatformController>();
    Engine::Material& ground = Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
    Engine::Material& wall = Assets().MaterialNamed("EndWall", {1.0f, 1.0f, 1.0f, 0.85f});
    const Engine::Mesh& segmentMesh = Assets().BoxOnce("finish-ground", {6.0f, GroundThickness, PlatformLength});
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
    AddModel(endWall, Assets().BoxOnce("end-wall", {6.0f, EndWallHeight, 0.5f}), wall);
    AddBox(endWall, {6.0f, EndWallHeight, 0.5f}, Tags::EndWall);

    auto& label = finish.CreateChild("LevelText");
    label.SetLocalPosition({0.0f, 4.0f, PlatformLength * 0.5f});
    auto& text = label.AddComponent<Engine::TextMesh>();
    text.text = "LEVEL";
    // Narrow enough for a portrait screen at the wall.
    text.characterSize = 0.9f;
    // Deep navy on the white wall: white on white was hard to read.
    text.color = {0.06f, 0.09f, 0.22f, 1.0f};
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

// The app-lifetime services: the first load keeps them for the whole run. A reload builds
// again only the one whose copy lives on to the end of its first frame; any other copy would
// remove itself in its creation call, unseen, so it is not made.
void BuildServices(Engine::Scene& scene) {
    if (ZarvoGames::SoundManager::Instance() == nullptr) {
        auto& sound = scene.CreateObject("SoundManager");
        sound.AddComponent<Engine::AudioPlayer>();
        AssignGameSounds(sound.AddComponent<ZarvoGames::SoundManager>());
    }
    bool firstLoad = ZarvoGames::CoinManager::Instance() == nullptr;
    if (firstLoad) {
        scene.CreateObject("CoinManager").AddComponent<ZarvoGames::CoinManager>();
    }
    scene.CreateObject("DailyRewardManager").AddComponent<ZarvoGames::DailyRewardManager>();
    if (ZarvoGames::ShareManager::Instance() == nullptr) {
        scene.CreateObject("ShareManager").AddComponent<ZarvoGames::ShareManager>();
    }
    if (firstLoad) {
        scene.CreateObject("CoinManager").AddComponent<ZarvoGames::CoinManager>();
    }
    if (CharacterManager::Instance() == nullptr) {
        BuildCharacterManager(scene);
    }
    if (ZarvoGames::AdManager::Instance() == nullptr) {
        BuildGameplayAds(scene);
    }
}

}  // namespace

void BuildGameplayScene(Engine::Scene& scene) {
    BuildServices(scene);
    BuildGameplayScreens(scene);
    auto& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
    PlayerController& ball = BuildBall(scene);
    BuildCamera(scene, ball.Owner());
    manager.endPlatformControl = &BuildFinishPlatform(scene);
    BuildReseter(scene, ball.Owner());
    BuildShadow(scene, ball);

    manager.savedLevels = GameplayCheckpointLevels();
    manager.levelsData = GameplayLevelBands();
    manager.platformTemplate = &PlatformTemplate();
    manager.obstacleTemplate = &ObstacleTemplate();
    manager.coinTemplate = &CoinTemplate();
    manager.magnetTemplate = &MagnetTemplate();
    manager.coinExplodeTemplate = &CoinExplodeTemplate();
    manager.groundMaterial = &Assets().MaterialNamed("Ground", {0.6f, 0.8f, 0.95f, 1});
    manager.obstacleMaterial = &Assets().MaterialNamed("Obstacle", {0.95f, 0.35f, 0.35f, 1});
}
