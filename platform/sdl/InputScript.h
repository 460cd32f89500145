#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Desktop {

// Scripted input for test runs, one event a line: "FRAME key NAME" with an SDL key name
// (Left, Space, Escape, ...) or "FRAME pointer down|held|up X Y" in virtual screen pixels
// (origin bottom-left). Blank lines and '#' lines are skipped; a bad line is reported on
// stderr and skipped. Frames count from 1.
class InputScript {
public:
    struct Entry {
        enum class Kind { Key, PointerDown, PointerHeld, PointerUp };
        uint64_t frame = 0;
        Kind kind = Kind::Key;
        std::string keyName;
        Engine::Vec2 position;
    };

    static InputScript FromText(const std::string& text);
    // Empty (with one line on stderr) when the file cannot be read.
    static InputScript FromFile(const std::string& path);

    std::span<const Entry> At(uint64_t frame) const;
    std::size_t Size() const { return entries.size(); }

private:
    std::vector<Entry> entries;  // by frame, in file order within a frame
};

}  // namespace Desktop
