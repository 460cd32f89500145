#pragma once

#include <cstddef>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ObjectTemplate.h"
#include "engine/Scenes.h"

namespace Engine {

// Reusable objects of one template, found by their component T. An element is free while its
// object is inactive: retiring one is deactivating it. The scene owns the elements; they are
// never destroyed while the pool is in use (pooled objects are only deactivated), and the pool
// goes with the scene. Taking a free element touches no heap, so steady play allocates nothing;
// only a pool that must grow instantiates. `Fill` grows it ahead, at a load, to the most
// elements its user can need at once, so that no frame after the load does.
template <class T>
class ObjectPool {
public:
    // Instances of `objectTemplate`, inactive and free, until the pool holds `count`.
    void Fill(const ObjectTemplate& objectTemplate, size_t count) {
        elements.reserve(count);
        while (elements.size() < count) {
            Add(objectTemplate);
        }
    }

    // The first free element, else a new instance of `objectTemplate`, made inactive and kept.
    T* Take(const ObjectTemplate& objectTemplate) {
        for (T* element : elements) {
            if (!element->Owner().ActiveInHierarchy()) {
                return element;
            }
        }
        return Add(objectTemplate);
    }

    // Taken, then placed (below).
    T* Place(const ObjectTemplate& objectTemplate, Vec3 position) { return Place(Take(objectTemplate), position); }

    // Moved to `position` first and activated second, so what the element does on activation
    // sees its place.
    static T* Place(T* element, Vec3 position) {
        element->Owner().SetPosition(position);
        element->Owner().SetActive(true);
        return element;
    }

    const std::vector<T*>& Elements() const { return elements; }
    size_t Size() const { return elements.size(); }
    size_t ActiveCount() const {
        size_t count = 0;
        for (const T* element : elements) {
            count += element->Owner().ActiveInHierarchy() ? 1 : 0;
        }
        return count;
    }

private:
    T* Add(const ObjectTemplate& objectTemplate) {
        // Inactive from the start: a spare has nothing to do until it is placed.
        GameObject& created = Scenes::InstantiateInactive(objectTemplate);
        T* element = created.template GetComponent<T>();
        elements.push_back(element);
        return element;
    }

    std::vector<T*> elements;
};

}  // namespace Engine
