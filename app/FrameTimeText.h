#pragma once

#include <string_view>

// A frame time on a command line, in seconds: a decimal ("0.02") or a fraction of whole
// numbers ("1/60"). The fraction is divided in float, as the headless runner's default
// 1.0f / 60.0f is, so a run found with rollway-sim replays on the desktop with --fixed-dt 1/60
// without eighteen digits. False unless the text is exactly one of the two, finite, above 0
// and at most a second.
bool ParseFrameTime(std::string_view text, float& seconds);
