#include "bot/HumanModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Bot {

float Chance(std::mt19937_64& dice) { return static_cast<float>(dice() >> 40) * 0x1.0p-24f; }

int Between(std::mt19937_64& dice, int low, int high) {
    return low + static_cast<int>(dice() % static_cast<uint64_t>(high - low + 1));
}

// The double-precision functions round alike on the desktop and the web; the results are
// rounded to float once.
float Normal(std::mt19937_64& dice, float mean, float deviation) {
    // Box-Muller; the first number is kept off zero, whose logarithm has no end.
    double u = (static_cast<double>(dice() >> 11) + 1.0) * 0x1.0p-53;
    double v = static_cast<double>(dice() >> 11) * 0x1.0p-53;
    double standard = std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * v);
    return mean + deviation * static_cast<float>(standard);
}

float Exponential(std::mt19937_64& dice, float mean) {
    double u = (static_cast<double>(dice() >> 11) + 1.0) * 0x1.0p-53;
    return mean * static_cast<float>(-std::log(u));
}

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
            model.previewSeconds = 1.1f;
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
            model.previewSeconds = 1.7f;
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
    float normal = Normal(dice, reactionMu, reactionSigma);
    float tail = reactionTau > 0.0f ? Exponential(dice, reactionTau) : 0.0f;
    float bits = static_cast<float>(std::log2(static_cast<double>(std::max(1, choices))));
    float choice = choiceSlope * bits;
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
    float stretch = std::max(0.0f, 1.0f + Normal(dice, 0.0f, lengthScatter * hurry));
    float turn = Normal(dice, 0.0f, angleScatter * hurry);
    // Turned by the scatter's angle and stretched: a rotation, so no arc tangent is needed.
    float c = Engine::Math::Cos(turn);
    float s = Engine::Math::Sin(turn);
    return {stretch * (meant.x * c - meant.y * s), stretch * (meant.x * s + meant.y * c)};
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
