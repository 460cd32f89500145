/*
 * Keeps a pointer to each text mesh in the current runtime's render registry from creation until
 * destruction.
 */
#include "engine/TextMesh.h"

#include "engine/Runtime.h"

namespace Engine {

void TextMesh::OnCreate() { Runtime::Current().Renderables().textMeshes.push_back(this); }
void TextMesh::OnDestroyed() {
    RenderRegistry& renderables = Runtime::Current().Renderables();
    renderables.Remove(renderables.textMeshes, *this);
}

}  // namespace Engine
