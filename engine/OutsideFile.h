#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Files that come from outside the game (an input script, an image, anything a user or another
// program may have put in place) are opened without blocking, so a FIFO with no writer cannot
// hang the game, and are taken only when they are regular files: a device such as /dev/zero, a
// FIFO or a folder is refused before anything is read.
class OutsideFile {
public:
    enum class Status { Open, Missing, Refused };

    // Opens `path` for reading. Missing is a file that is not there (ENOENT); Refused names the
    // reason in Problem().
    explicit OutsideFile(const std::string& path);
    ~OutsideFile();
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    Status GetStatus() const { return status; }
    const std::string& Problem() const { return problem; }
    // The size the file had when it was opened.
    uint64_t Size() const { return size; }
    // Up to `capacity` bytes; 0 at the end. -1 on a read error, which Problem() then names.
    long Read(uint8_t* buffer, size_t capacity);

private:
    int descriptor = -1;
    Status status = Status::Refused;
    std::string problem;
    uint64_t size = 0;
};

// What a file that is not a regular one is, in words for a refusal ("a FIFO", "a folder", ...);
// `mode` is a stat mode.
const char* KindOfFile(unsigned mode);

enum class ReadOutcome { Read, Missing, Refused };

// The whole of a regular file of at most maxBytes (a larger one is refused from its size,
// before reading), into `bytes`. Refused names the reason in `problem`.
ReadOutcome ReadOutsideFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                            std::string& problem);

// Writes `bytes` to a new file created beside `path` with O_CREAT | O_EXCL | O_NOFOLLOW under an
// unpredictable name (so a link planted there is never followed), syncs it and renames it over
// `path`: a reader never sees half a file, and a link at `path` is replaced, not written through.
// Empty on success, else why it failed; no temporary file is left either way.
std::string WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace Engine
