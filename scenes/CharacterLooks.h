#pragma once

#include <string>

#include "engine/Mesh.h"

// The painted meshes the characters wear. Each lies within the ball's sphere of radius 0.5 and
// reports the ball's unit box as its bounds, so the ball measures, probes and lays its track
// the same whatever it wears.
namespace CharacterLooks {

constexpr float BallRadius = 0.5f;

Engine::Mesh Pearl(std::string name);    // plain white, as the ball has always been
Engine::Mesh Beach(std::string name);    // six coloured wedges and white caps
Engine::Mesh Tiger(std::string name);    // orange and black stripes around the middle
Engine::Mesh Ladybug(std::string name);  // red with black dots
Engine::Mesh Duo(std::string name);      // mint above, deep purple below, a white belt
Engine::Mesh Ringo(std::string name);    // a banded planet inside a tilted ring
Engine::Mesh Peeper(std::string name);   // yellow with two eyes looking at the player
Engine::Mesh Ruby(std::string name);     // a few large red facets, like a cut stone
Engine::Mesh Chrome(std::string name);   // sky above a dark horizon: a mirror ball
Engine::Mesh Neon(std::string name);     // a dark ball wrapped in bright cyan lines

}  // namespace CharacterLooks
