#include "track/ObjectReseter.h"

#include "flow/GameManager.h"
#include "flow/GameNames.h"

void ObjectReseter::OnColliderEntered(Engine::BoxCollider& other) {
    if (!other.CompareTag(Tags::Respawn)) {
        other.Owner().SetActive(false);
        return;
    }
    Engine::GameObject* platform = other.Owner().Parent();
    // A platform's pieces arrive one after another: the platform counts once.
    if (platform == nullptr || platform == currentObject.Get()) {
        return;
    }
    currentObject = platform;
    platform->SetActive(false);
    GameManager::Instance()->CreateNextPlatform();
}
