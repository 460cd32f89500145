#include "player/TrailStreak.h"

#include <cmath>

namespace {
Engine::Vec3 LowestPoint(const Engine::GameObject& trail, float drop) {
    const Engine::GameObject* ball = trail.Parent();
    Engine::Vec3 centre = ball != nullptr ? ball->Position() : trail.Position();
    return centre + Engine::Vec3::Down() * drop;
}
}  // namespace

// Shown again (after a revive, say): the old path is no longer behind the ball.
void TrailStreak::OnActivate() {
    history.fill(LowestPoint(Owner(), drop));
    newest = 0;
    Lay();
}

void TrailStreak::OnFrame() {
    Engine::Vec3 point = LowestPoint(Owner(), drop);
    // A ball standing still (before the run, paused) keeps the streak it has.
    if (point != history[static_cast<size_t>(newest)]) {
        Record(point);
    }
    Lay();
}

void TrailStreak::Record(Engine::Vec3 point) {
    newest = (newest + 1) % HistorySize;
    history[static_cast<size_t>(newest)] = point;
}

void TrailStreak::Lay() {
    const auto& segments = Owner().Children();
    for (size_t i = 0; i < segments.size(); ++i) {
        Engine::GameObject& segment = *segments[i];
        int head = (newest - static_cast<int>(i) * FramesPerSegment + HistorySize * MaxSegments) % HistorySize;
        int tail = (head - FramesPerSegment + HistorySize) % HistorySize;
        Engine::Vec3 from = history[static_cast<size_t>(head)];
        Engine::Vec3 to = history[static_cast<size_t>(tail)];
        Engine::Vec3 along = from - to;
        float length = along.Length();
        float flat = std::sqrt(along.x * along.x + along.z * along.z);
        // The segment's mesh is one unit long along z: turn it onto the path and stretch it.
        float yaw = std::atan2(along.x, along.z) / Engine::Math::DegToRad;
        float pitch = -std::atan2(along.y, flat) / Engine::Math::DegToRad;
        segment.SetPosition((from + to) * 0.5f);
        segment.SetEulerAngles({pitch, length > 0.0f ? yaw : 0.0f, 0.0f});
        Engine::Vec3 scale = segment.LocalScale();
        segment.SetLocalScale({scale.x, 1.0f, length});
    }
}
