#include "bot/HumanModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Bot {

HumanModel HumanModel::For(Profile profile) {
    HumanModel model;
    switch (profile) {
        case Profile::NewPlayer:
            // Slow and wide: a long tail of late answers, a steep cost of choosing, loose swipes.
            model.reactionMu = 0.22f;
            model.reactionSigma = 0.035f;
            model.reactionTau = 0.09f;
            model.choiceSlope = 0.12f;
            model.lengthScatter = 0.15f;
            model.angleScatter = 0.035f;
            model.unhurriedSeconds = 0.45f;
            break;
        case Profile::Regular:
            break;
        case Profile::Expert:
            // Practice shortens the tail and the cost of choosing, and tightens the swipe.
            model.reactionMu = 0.18f;
            model.reactionSigma = 0.02f;
            model.reactionTau = 0.03f;
            model.choiceSlope = 0.04f;
            model.lengthScatter = 0.06f;
            model.angleScatter = 0.01f;
            model.unhurriedSeconds = 0.22f;
            break;
    }
    return model;
}

void HumanModel::SetMeanReaction(float seconds) {
    float mean = MeanReaction();
    float scale = mean > 0.0f ? seconds / mean : 0.0f;
    reactionMu *= scale;
    reactionSigma *= scale;
    reactionTau *= scale;
}

float HumanModel::DrawReaction(int choices, std::mt19937_64& dice) const {
    float normal = std::normal_distribution<float>(reactionMu, std::max(reactionSigma, 1e-6f))(dice);
    float tail = reactionTau > 0.0f ? std::exponential_distribution<float>(1.0f / reactionTau)(dice) : 0.0f;
    float choice = choiceSlope * std::log2(static_cast<float>(std::max(1, choices)));
    return std::max(0.0f, normal + tail + choice);
}

float HumanModel::Hurry(float seconds) const {
    if (seconds >= unhurriedSeconds) {
        return 1.0f;
    }
    return std::min(MaxHurry, unhurriedSeconds / std::max(seconds, unhurriedSeconds / MaxHurry));
}

Engine::Vec2 HumanModel::Scatter(Engine::Vec2 meant, float seconds, std::mt19937_64& dice) const {
    float hurry = Hurry(seconds);
    float length = std::sqrt(meant.x * meant.x + meant.y * meant.y);
    if (length <= 0.0f) {
        return meant;
    }
    float stretch = std::max(0.0f, 1.0f + std::normal_distribution<float>(0.0f, lengthScatter * hurry)(dice));
    float turn = std::normal_distribution<float>(0.0f, angleScatter * hurry)(dice);
    float angle = std::atan2(meant.y, meant.x) + turn;
    return {length * stretch * std::cos(angle), length * stretch * std::sin(angle)};
}

const char* ProfileName(Profile profile) {
    switch (profile) {
        case Profile::NewPlayer:
            return "new";
        case Profile::Regular:
            return "regular";
        case Profile::Expert:
            return "expert";
    }
    return "regular";
}

bool ParseProfile(const char* name, Profile& profile) {
    for (Profile candidate : {Profile::NewPlayer, Profile::Regular, Profile::Expert}) {
        if (std::strcmp(name, ProfileName(candidate)) == 0) {
            profile = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace Bot
