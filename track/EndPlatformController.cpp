#include "track/EndPlatformController.h"

#include <algorithm>
#include <string>

void EndPlatformController::SetNextLevelText(int nextLevel) { nextLevelText->text = "LEVEL " + std::to_string(nextLevel); }

void EndPlatformController::HandlePlayHitEndWall() { StartSequence(Handling()); }

Engine::Sequence EndPlatformController::Handling() {
    Engine::GameObject& text = nextLevelText->Owner();
    Engine::Vec3 startPos = text.Position();
    Engine::Vec3 endPos = startPos + Engine::Vec3::Up() * 10.0f;
    float fadingTime = 0.7f;
    float t = 0.0f;
    while (true) {
        t += Engine::Time::DeltaTime();
        text.SetPosition(Engine::Vec3::Lerp(startPos, endPos, std::min(1.0f, t / fadingTime)));
        co_await Engine::WaitFrame{};
        if (!(t < fadingTime)) {
            break;
        }
    }
}
