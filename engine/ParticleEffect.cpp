/*
 * Works out a burst of particles on demand from the game time since Play, so no particle is stored
 * or stepped. ParticleAt turns an index and the current age into a place and a size, while
 * OnCreate and OnDestroyed enter the effect in the runtime's render registry and take it out.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace Engine {

void ParticleEffect::Play() {
    playing = true;
    startTime = Runtime::Current().TimeData().gameTime;
    // Taken once, so a burst already flying does not follow its owner.
    origin = Owner().Position();
}

void ParticleEffect::Stop() { playing = false; }

float ParticleEffect::Age() const {
    return playing ? static_cast<float>(Runtime::Current().TimeData().gameTime - startTime) : 0.0f;
}

bool ParticleEffect::IsPlaying() const { return playing && Age() < startLifetimeMultiplier; }

bool ParticleEffect::ParticleAt(int index, Vec3& position, float& size) const {
    if (!IsPlaying() || index < 0 || index >= particleCount) {
        return false;
    }
    float age = Age();
    // Directions spread evenly over a sphere (golden-angle spiral): fixed, so repeatable.
    float count = static_cast<float>(std::max(particleCount, 1));
    // The half step keeps y off the poles: of 16 particles the first gets 0.9375.
    float y = 1.0f - 2.0f * (static_cast<float>(index) + 0.5f) / count;
    float radius = std::sqrt(std::max(0.0f, 1.0f - y * y));
    float angle = 2.39996323f * static_cast<float>(index);
    Vec3 direction{radius * std::cos(angle), y, radius * std::sin(angle)};
    position = origin + direction * (startSpeed * age);
    // With the defaults, at 0.25 s a particle is 1 unit out and its size is 0.15.
    float life = startLifetimeMultiplier > 0.0f ? age / startLifetimeMultiplier : 1.0f;
    size = startSize * (1.0f - life);
    return true;
}

void ParticleEffect::OnCreate() { Runtime::Current().Renderables().particleEffects.push_back(this); }
void ParticleEffect::OnDestroyed() {
    RenderRegistry& renderables = Runtime::Current().Renderables();
    renderables.Remove(renderables.particleEffects, *this);
}

}  // namespace Engine
