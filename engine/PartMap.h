#pragma once

#include <vector>

#include "engine/Entity.h"

namespace Engine {

// The parts of a template's prototype (its objects and components, in the order the builder
// made them) and the matching parts of the instance being copied from it, so a copied
// component can point its references at its own tree.
class PartMap {
public:
    // The instance's counterpart of a prototype part; anything outside the prototype (a shared
    // asset, another scene object, none) is given back as it is.
    template <class T>
    T* Map(T* part) const {
        return static_cast<T*>(Find(part));
    }

private:
    friend class ObjectTemplate;

    Entity* Find(Entity* part) const {
        for (size_t i = 0; i < copies.size(); ++i) {
            if (originals[i] == part) {
                return copies[i];
            }
        }
        return part;
    }

    std::vector<const Entity*> originals;
    std::vector<Entity*> copies;
};

}  // namespace Engine
