#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// Largest width or height the game reads or writes as an image; bounds what an untrusted
// file can make us allocate (4096x4096 RGBA is 64 MiB).
inline constexpr int MaxImageSide = 4096;

// RGBA8 pixels, rows from top to bottom.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const;
};

// Empty when the file is missing or unreadable (the latter with one line through Log).
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes a temp file beside the target and renames it over, so a reader never sees half a
// file. False (with one line through Log) when a side is outside 1..MaxImageSide or the write fails.
bool WritePngFile(const std::string& path, int width, int height, const uint8_t* rgbaTopDown);

// Writes an encoded PNG as WritePngFile does (a temp file renamed over the target); false, with
// one line through Log, when the write fails.
bool WriteEncodedPngFile(const std::string& path, const std::vector<uint8_t>& png);

// A PNG file's pixels as RGBA8. Anything else, and any PNG whose header claims a side above
// MaxImageSide, is refused before decoding: nullopt with one line through Log.
std::optional<Texture> DecodeImage(const std::vector<uint8_t>& bytes);

}  // namespace Engine
