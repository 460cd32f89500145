/*
 * Turns a music state into a constant name; a value outside the enum also gives "Stopped".
 */
#include "services/PlayingState.h"

namespace ZarvoGames {

const char* PlayingStateName(PlayingState state) {
    switch (state) {
        case PlayingState::Playing:
            return "Playing";
        case PlayingState::Paused:
            return "Paused";
        case PlayingState::Stopped:
            return "Stopped";
    }
    return "Stopped";
}

}  // namespace ZarvoGames
