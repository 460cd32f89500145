#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// Scripted input for the headless runner and the desktop's scripted runs, one event a line:
//
//   FRAME down|held|up X Y    the pointer, in pixels of the virtual screen (origin bottom-left)
//   FRAME key NAME            a key press by the desktop's key name (Left, Space, Escape, ...)
//   FRAME press BUTTON        a press of a game-scene button by its name (playBtn, pauseBtn, ...)
//
// Frames count from 1. Blank lines and lines whose first non-blank is '#' are skipped. The
// script is outside input, so it is read with bounds and any line that is not understood makes
// the whole script unreadable: a tool then says why in one line and runs nothing, rather than
// running a different game from the one the script describes.
class InputScript {
public:
    struct Event {
        enum class Kind { PointerDown, PointerHeld, PointerUp, Key, Press };
        uint64_t frame = 0;
        Kind kind = Kind::PointerDown;
        Engine::Vec2 position;
        std::string keyName;
        std::string buttonName;
    };

    // Longer lines are refused rather than buffered: a device such as /dev/zero never ends one.
    static constexpr size_t MaxLineLength = 256;
    static constexpr size_t MaxEvents = 1'000'000;

    // Empty when the file cannot be read or holds a line that is not understood; the reason is
    // one line through Engine::Log, naming the file and the line.
    static std::optional<InputScript> FromFile(const std::string& path);
    static std::optional<InputScript> FromText(std::string_view text, std::string_view sourceName = "input");
    static std::optional<InputScript> FromStream(std::istream& in, std::string_view sourceName);

    // The events of one frame, in file order.
    std::span<const Event> At(uint64_t frame) const;
    std::span<const Event> Events() const { return events; }
    bool Empty() const { return events.empty(); }

private:
    std::vector<Event> events;  // by frame, in file order within a frame
};
