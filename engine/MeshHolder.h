#pragma once

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace Engine {

// Holds the mesh that the object's MeshRenderer draws.
class MeshHolder final : public Component {
public:
    const Mesh* mesh = nullptr;

protected:
    std::unique_ptr<Component> CopyForInstance() const override { return CopyOf(*this); }
};

}  // namespace Engine
