#pragma once

#include "engine/Engine.h"
#include "track/EasyType.h"

// An obstacle on a lane, tagged "Finish". Each time it comes out of its pool it decides afresh
// whether it slides into the neighbouring lane and back, and along which curve.
class ObstacleController final : public Engine::Component {
public:
    // Set on the template, or looked up on first use.
    Engine::MeshRenderer* meshRender = nullptr;

    Engine::Vec3 GetSize();

    // Where a sliding obstacle is on its path, so a tool can tell where it will be: the leg
    // under way runs from `from` to `to` along `curve` in `legSeconds`, `elapsed` of it done.
    struct Slide {
        Engine::Vec3 from;
        Engine::Vec3 to;
        LerpType curve = LerpType::Liner;
        float legSeconds = 0.0f;
        float elapsed = 0.0f;
    };

    // A lane this obstacle never slides into (its platform keeps it free); set before its
    // first frame.
    void KeepOutOfLane(float x) {
        keepsOut = true;
        keptOutX = x;
    }

    // Read-outs for tools and tests.
    bool IsSliding() const { return isSliding; }
    // False in the frame of activation, before the obstacle has decided whether it slides.
    bool HasDecided() const { return hasDecided; }
    const Slide& CurrentSlide() const { return slide; }

    // Frames for `count` slides at once, made ahead (at a load).
    void ReadySlideFrames(size_t count) {
        Engine::ReadySequenceFrames(count, [this] { return Moving(); });
    }

protected:
    std::unique_ptr<Engine::Component> CopyForInstance() const override { return CopyOf(*this); }
    void RemapParts(const Engine::PartMap& parts) override { meshRender = parts.Map(meshRender); }
    void OnActivate() override;
    void OnDeactivate() override {
        isSliding = false;
        hasDecided = false;
        keepsOut = false;
    }

private:
    Engine::Sequence Moving();

    bool isSliding = false;
    bool hasDecided = false;
    bool keepsOut = false;
    float keptOutX = 0.0f;
    Slide slide;
};
