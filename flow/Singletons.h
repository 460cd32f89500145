#pragma once

#include "engine/Engine.h"

// The game's three kinds of singleton. Each kind keeps its published instance as a Ref, so the
// slot reads as none once that object is gone; Reset empties it for a fresh run.

// What every kind shares: the slot, and leaving it. An instance leaving clears the slot only if
// it holds that one, so a discarded copy going never unpublishes the live instance.
template <class T>
class SingletonSlot {
public:
    T* Get() const { return instance.Get(); }

    void Release(const T& leaving) {
        if (instance.Get() == &leaving) {
            instance.Reset();
        }
    }
    void Reset() { instance.Reset(); }

protected:
    Engine::Ref<T> instance;
};

// A scene singleton of the game scene: a newer instance destroys the older one's whole object
// at once and takes the slot.
template <class T>
class SceneSingleton : public SingletonSlot<T> {
public:
    void Take(T& newer) {
        if (T* older = this->instance.Get(); older != nullptr && older != &newer) {
            Engine::Scenes::Destroy(older->Owner());
        }
        this->instance = &newer;
    }
};

// When an app-lifetime singleton's later copy destroys its own object.
enum class LaterCopyGoes { AtOnce, AtEndOfFrame };

// An app-lifetime singleton: the first instance takes the slot and marks its object to survive
// scene loads; a later copy (from a scene loaded again) destroys its own object and leaves the
// slot as it is.
template <class T, LaterCopyGoes Goes = LaterCopyGoes::AtOnce>
class AppSingleton : public SingletonSlot<T> {
public:
    // True when `candidate` is the published instance; false for a later copy, whose object
    // is on its way out (its creation call should do nothing more).
    bool Take(T& candidate) {
        T* current = this->instance.Get();
        if (current == &candidate) {
            return true;
        }
        if (current != nullptr) {
            if constexpr (Goes == LaterCopyGoes::AtOnce) {
                Engine::Scenes::Destroy(candidate.Owner());
            } else {
                Engine::Scenes::DestroyAtEndOfFrame(candidate.Owner());
            }
            return false;
        }
        this->instance = &candidate;
        candidate.Owner().SurviveSceneLoads();
        return true;
    }
};

// An ad network adapter: it registers only if no adapter of its kind is registered and clears
// the slot when it goes. A copy that did not register leaves the registered one in place, and
// it survives scene loads only as far as the object that carries it does.
template <class T>
class AdapterSingleton : public SingletonSlot<T> {
public:
    // True when `candidate` is the registered adapter.
    bool Register(T& candidate) {
        if (this->instance.Get() == nullptr) {
            this->instance = &candidate;
        }
        return this->instance.Get() == &candidate;
    }
};
