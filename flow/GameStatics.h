#pragma once

// Every static of the game's classes that a fresh process starts with: published instances,
// run statics such as GameManager's CurrentLevel, and static events. Tools that run several
// fresh runs in one process (tests, benchmarks, rollway-sim) call ResetAll before each run.
//
// A class with statics registers its reset once, beside them:
//     static void ResetStatics();
//     static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);
class GameStatics {
public:
    using ResetFunction = void (*)();

    // Returns true, so it can initialise a static flag.
    static bool Register(ResetFunction reset);
    static void ResetAll();
};
