#pragma once

// The fixed collider tags and the scene names, spelled once.
namespace Tags {
inline constexpr const char* Player = "Player";
inline constexpr const char* Finish = "Finish";  // on obstacles
inline constexpr const char* EndWall = "EndWall";
inline constexpr const char* Respawn = "Respawn";  // on a platform's parts
}  // namespace Tags

namespace SceneNames {
inline constexpr const char* Gameplay = "Gameplay";
inline constexpr const char* Character = "Character";
}  // namespace SceneNames
