#pragma once

namespace ZarvoGames {
class SoundManager;
}

// Gives the sound manager its eleven clips, synthesized once per app run and kept in the
// assets: effects that fit their events and a background loop of a tune over a bass line.
void AssignGameSounds(ZarvoGames::SoundManager& manager);
