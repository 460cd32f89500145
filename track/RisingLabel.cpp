/*
 * Activation and frame steps both recompute height and alpha from elapsed time.
 */
#include "track/RisingLabel.h"

#include <algorithm>

void RisingLabel::OnActivate() {
    elapsed = 0.0f;
    Place();
}

void RisingLabel::OnFrame() {
    elapsed += Engine::Time::DeltaTime();
    Place();
}

void RisingLabel::Place() {
    float share = std::min(1.0f, elapsed / seconds);
    Owner().SetLocalPosition({0.0f, startHeight + rise * share, 0.0f});
    // Squaring delays the fade: alpha is still 0.75 at half time.
    text->color.a = 1.0f - share * share;
}
