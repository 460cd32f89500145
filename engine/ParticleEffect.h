#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

// A burst of particles flying out from the object. The state is a function of the time since
// Play, so it costs nothing per frame; renderers draw what ParticleAt gives.
class ParticleEffect final : public Component {
public:
    float startLifetimeMultiplier = 1.0f;  // seconds each particle lives
    float startSpeed = 4.0f;
    float startSize = 0.2f;
    int particleCount = 16;
    Rgba color;

    void Play();
    void Stop();
    bool IsPlaying() const;
    float Age() const;
    // Position and size of particle i at this moment; false when it is not alive.
    bool ParticleAt(int index, Vec3& position, float& size) const;

protected:
    std::unique_ptr<Component> CopyForInstance() const override { return CopyOf(*this); }
    void OnCreate() override;
    void OnDestroyed() override;

private:
    bool playing = false;
    double startTime = 0.0;
    Vec3 origin;
};

}  // namespace Engine
