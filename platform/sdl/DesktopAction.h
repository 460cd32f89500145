#pragma once

namespace Desktop {

// What a key or a controller button asks of the game.
enum class DesktopAction { None, StepLeft, StepRight, Jump, Confirm, Pause };

}  // namespace Desktop
