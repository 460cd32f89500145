#pragma once

#include <vector>

namespace Engine {
class Scene;
class ObjectTemplate;
}  // namespace Engine

// The shipped roster's templates in carousel order, made once per app run and kept in the
// assets: a CharacterInfo on the root and a painted model the ball copies.
std::vector<const Engine::ObjectTemplate*> CharacterTemplates();

// The roster's scene object, with the shipped roster; a copy in a scene loaded again removes
// itself.
void BuildCharacterManager(Engine::Scene& scene);
