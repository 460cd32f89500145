#pragma once

#include "bot/BallModel.h"
#include "bot/TrackModel.h"

namespace Bot {

// Reads the game scene into the bot's models: the laid platforms, the finish platform, the
// obstacles with their slides, the coins, and the ball. It only reads.
class SceneReader {
public:
    // False when the scene has no run controller or no ball.
    static bool Read(TrackModel& track, BallModel& ball);
};

}  // namespace Bot
