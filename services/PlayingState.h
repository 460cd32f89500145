#pragma once

namespace ZarvoGames {

// What the background music is doing.
enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

const char* PlayingStateName(PlayingState state);

}  // namespace ZarvoGames
