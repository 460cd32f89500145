#pragma once

#include "bot/AutoplayBot.h"
#include "engine/Input.h"

// The perfect bot playing in the page, for the page's tests: it presses PLAY and the game-over
// panel's restart when they show and swipes as the bot plans. It plans at its own fixed frame
// time, so the page runs the game at that time while it plays.
class PageAutoplay {
public:
    // The bot's own frame time.
    static constexpr float FrameTime = 1.0f / 60.0f;
    // Game frames for each of the page's frames: faster than real time, so a test reaches a
    // checkpoint in seconds, and still little work for a page frame.
    static constexpr int FramesPerPageFrame = 4;

    Engine::PointerState NextPointer();

private:
    Bot::AutoplayBot bot{Bot::BotSettings{}};
};
