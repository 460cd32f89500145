#pragma once

#include <random>

#include "engine/Math.h"

namespace Bot {

enum class Profile { NewPlayer, Regular, Expert };

// How a person plays, from published reaction and motor figures (see docs/balance.md).
// Times in seconds, angles in radians.
struct HumanModel {
    // Simple reaction time to a visual signal as an ex-Gaussian: a normal part (mu, sigma)
    // plus an exponential tail (tau); the mean is mu + tau.
    float reactionMu = 0.2f;
    float reactionSigma = 0.025f;
    float reactionTau = 0.05f;
    // Time added per bit of choice (Hick-Hyman: log2 of the moves on offer).
    float choiceSlope = 0.08f;
    // Scatter of a swipe around what was meant, unhurried: its length as a share of the length,
    // and its direction.
    float lengthScatter = 0.10f;
    float angleScatter = 0.02f;
    // Below this much time between the end of the reaction and the moment the swipe has to
    // land, the scatter grows in proportion (speed against accuracy), up to MaxHurry times.
    float unhurriedSeconds = 0.35f;
    // A hazard becomes a decision once the ball would meet it within this time (the time to
    // contact the eye judges); until then the player lets the ball roll.
    float previewSeconds = 1.4f;
    // Where in the moments that work, from the end of the reaction to the latest that would do,
    // the swipe comes: 0 at once, 1 at the last moment. A player times a jump to a gap's edge
    // and a step to the obstacle, keeping a little in hand.
    float timingShare = 0.8f;
    // A share of swipes that go wrong outright, whatever the time (late, or too weak).
    float slipRate = 0.0f;

    static constexpr float MaxHurry = 3.0f;

    static HumanModel For(Profile profile);
    float MeanReaction() const { return reactionMu + reactionTau; }
    // Scales the reaction distribution so its mean is `seconds`; the choice time still adds.
    void SetMeanReaction(float seconds);
    // One reaction time for a decision between `choices` moves, never below zero.
    float DrawReaction(int choices, std::mt19937_64& dice) const;
    // How much the scatter grows when only `seconds` are left to make the swipe.
    float Hurry(float seconds) const;
    // The swipe the finger makes when it means `meant` (world travel on the swipe plane) with
    // `seconds` left for the movement.
    Engine::Vec2 Scatter(Engine::Vec2 meant, float seconds, std::mt19937_64& dice) const;
};

// Draws straight from the generator's numbers, whose sequence the standard fixes: the standard
// distributions are each C++ library's own, and the desktop and the web must play one run alike.
// A number in [0, 1), one in [low, high], and one from a normal or an exponential distribution.
float Chance(std::mt19937_64& dice);
int Between(std::mt19937_64& dice, int low, int high);
float Normal(std::mt19937_64& dice, float mean, float deviation);
float Exponential(std::mt19937_64& dice, float mean);

const char* ProfileName(Profile profile);
// False when the name is none of "new", "regular", "expert".
bool ParseProfile(const char* name, Profile& profile);

}  // namespace Bot
