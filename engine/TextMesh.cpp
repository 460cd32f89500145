#include "engine/TextMesh.h"

#include "engine/Runtime.h"

namespace Engine {

void TextMesh::OnCreate() { Runtime::Current().Renderables().textMeshes.push_back(this); }
void TextMesh::OnDestroyed() { std::erase(Runtime::Current().Renderables().textMeshes, this); }

}  // namespace Engine
