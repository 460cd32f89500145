/*
 * Each frame takes z from the target, leaving x and y alone.
 */
#include "track/FollowBehind.h"

void FollowBehind::OnFrame() {
    if (target == nullptr) {
        return;
    }
    Engine::Vec3 position = Owner().Position();
    position.z = target->Position().z + zOffset;
    Owner().SetPosition(position);
}
