#include "flow/GameStatics.h"

#include <vector>

namespace {
// A function-local static: classes register from static initialisers in any order.
std::vector<GameStatics::ResetFunction>& Resets() {
    static std::vector<GameStatics::ResetFunction> resets;
    return resets;
}
}  // namespace

bool GameStatics::Register(ResetFunction reset) {
    Resets().push_back(reset);
    return true;
}

void GameStatics::ResetAll() {
    for (ResetFunction reset : Resets()) {
        reset();
    }
}
