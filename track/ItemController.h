#pragma once

#include "engine/Engine.h"
#include "flow/GameState.h"

// A coin or a magnet on the track: it spins, and the ball collects it on contact. A coin
// also flies to the ball while magnet mode is on and the coin is a short way ahead.
class ItemController final : public Engine::Component {
public:
    float minRotatingSpeed = 150.0f;
    float maxRotatingSpeed = 250.0f;
    ItemType itemType = ItemType::COIN;
    // Set on the template, or looked up on first use.
    Engine::MeshRenderer* meshRender = nullptr;

    Engine::Vec3 GetSize();

    // Read-outs for tools and tests.
    float RotatingSpeed() const { return rotatingSpeed; }
    bool IsFlying() const { return isFlying; }

    // How far ahead of the ball a coin starts flying in magnet mode, and how fast it flies.
    static constexpr float MagnetReach = 7.0f;
    static constexpr float FlyingSpeed = 50.0f;

    // Frames for `count` coins flying at once, made ahead (at a load).
    void ReadyFlightFrames(size_t count) {
        Engine::ReadySequenceFrames(count, [this] { return MovingToPlayer(); });
    }

protected:
    std::unique_ptr<Engine::Component> CopyForInstance() const override { return CopyOf(*this); }
    void RemapParts(const Engine::PartMap& parts) override { meshRender = parts.Map(meshRender); }
    void OnActivate() override;
    void OnDeactivate() override { isFlying = false; }
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnColliderEntered(Engine::BoxCollider& other) override;

private:
    Engine::Sequence MovingToPlayer();
    void CollectCoin();

    float rotatingSpeed = 0.0f;
    bool isFlying = false;
};
