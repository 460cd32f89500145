/*
 * Places the level number on the finish platform: OnFrame writes only its x, from the main camera,
 * while the sequence started when the end wall is hit raises it by 10 over 0.7 seconds.
 */
#include "track/EndPlatformController.h"

#include <algorithm>
#include <string>

void EndPlatformController::SetNextLevelText(int nextLevel) { nextLevelText->text = "LEVEL " + std::to_string(nextLevel); }

void EndPlatformController::OnFrame() {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (nextLevelText == nullptr || camera == nullptr) {
        return;
    }
    Engine::GameObject& text = nextLevelText->Owner();
    Engine::Vec3 p = text.Position();
    text.SetPosition({camera->Owner().Position().x, p.y, p.z});
}

void EndPlatformController::HandlePlayHitEndWall() { StartSequence(Handling()); }

Engine::Sequence EndPlatformController::Handling() {
    Engine::GameObject& text = nextLevelText->Owner();
    Engine::Vec3 startPos = text.Position();
    Engine::Vec3 endPos = startPos + Engine::Vec3::Up() * 10.0f;
    float fadingTime = 0.7f;
    float t = 0.0f;
    while (true) {
        t += Engine::Time::DeltaTime();
        Engine::Vec3 p = Engine::Vec3::Lerp(startPos, endPos, std::min(1.0f, t / fadingTime));
        // x is read back from the text, as startPos.x would undo the camera tracking done in
        // OnFrame.
        text.SetPosition({text.Position().x, p.y, p.z});
        co_await Engine::WaitFrame{};
        // Tested after the move, so the step that reaches 0.7 still lands on endPos.
        if (!(t < fadingTime)) {
            break;
        }
    }
}
