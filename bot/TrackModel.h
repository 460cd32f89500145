#pragma once

#include <vector>

#include "engine/Math.h"
#include "track/EasyType.h"

namespace Bot {

// What the bot knows of the track ahead, in world units, as plain values: a scene read-out
// (SceneReader) or a hand-made sequence for a test. Frames are counted from the moment of the
// read-out: frame 0 is the state the read-out saw, frame k the state k game frames later.
struct TrackModel {
    // Ground along the track, across all three lanes.
    struct Ground {
        float zMin = 0.0f;
        float zMax = 0.0f;
    };

    // How an obstacle moves from frame 0 on, as its sliding sequence moves it: one position
    // update a frame, a new leg from the far end once a leg's time is used up.
    struct Slide {
        float fromX = 0.0f;
        float toX = 0.0f;
        LerpType curve = LerpType::Liner;
        float legSeconds = 0.0f;
        float elapsed = 0.0f;
    };

    struct Obstacle {
        Engine::Bounds box;  // the collider at frame 0
        bool sliding = false;
        Slide slide;
        // Not yet decided whether it slides: it may take either neighbouring lane.
        bool undecided = false;
    };

    struct Coin {
        Engine::Vec3 position;
    };

    std::vector<Ground> ground;
    std::vector<Obstacle> obstacles;
    std::vector<Coin> coins;
    // Nothing is known beyond this z: the platforms there are not laid yet.
    float knownEndZ = 0.0f;
    // The finish platform, when it is on the track: its ground from finishGroundZ on, as far as
    // the ball goes, and the end wall's near face.
    bool hasEndWall = false;
    float finishGroundZ = 0.0f;
    float endWallZ = 0.0f;

    bool HasGroundAt(float z) const;
};

}  // namespace Bot
