#pragma once

#include "engine/Engine.h"

// The game scene's singletons: a newer instance destroys the older one's whole object at once
// and takes its place; an instance leaving clears the slot only if it holds that instance.
template <class T>
void TakeSceneSingleton(Engine::Ref<T>& instance, T& newer) {
    if (T* older = instance.Get(); older != nullptr && older != &newer) {
        Engine::Scenes::Destroy(older->Owner());
    }
    instance = &newer;
}

template <class T>
void ReleaseSceneSingleton(Engine::Ref<T>& instance, const T& leaving) {
    if (instance.Get() == &leaving) {
        instance.Reset();
    }
}
