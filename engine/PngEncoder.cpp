/*
 * Encodes RGBA pixels as a PNG in memory, in slices that can be spread over many calls. Start
 * checks the image, takes its pixels and writes the headers; each Step filters rows a little ahead
 * of the compressor and then compresses part of them, and the last Step closes the file. Filtering
 * and compression share one buffer, in which filteredEnd stays at or ahead of deflatedEnd. Bits
 * left over from one Step wait in bitBuffer for the next, so whole bytes may be appended to the
 * output only once Close has padded it.
 */
#include "engine/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/Image.h"

namespace Engine {

namespace {

constexpr std::size_t HashBits = 15;
// The farthest back a deflate match may reach, which is also the top of the last distance code:
// 24577 plus 13 extra bits, at most 8191, is 32768.
constexpr std::size_t WindowSize = 32768;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 258;
constexpr uint32_t AdlerModulus = 65521;
// The largest run of bytes whose Adler sums cannot overflow 32 bits before they are reduced.
constexpr std::size_t AdlerRun = 5552;
// Where the pixel data chunk's length sits: after the signature and the 25-byte header chunk.
constexpr std::size_t DataChunkAt = 8 + 25;

// A length is sent as the code of the largest base not above it, plus the remainder in that code's
// extra bits: base 11 with one extra bit covers 11 and 12.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                   33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Built at compile time: each entry is the effect of eight single-bit CRC steps on one byte value,
// so Crc can take a byte per lookup.
constexpr std::array<uint32_t, 256> CrcTable = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

uint32_t Crc(const uint8_t* bytes, std::size_t count) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        c = CrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Huffman codes go out first bit first, while the bit writer fills bytes from their low end.
uint32_t Reversed(uint32_t code, int count) {
    // Code 110 in three bits comes out as 011.
    uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) {
        reversed = reversed << 1 | ((code >> i) & 1);
    }
    return reversed;
}

// Reads three bytes, so the caller must know that MinMatch bytes are there. Different triples can
// share a slot, which is why Deflate compares the bytes themselves.
std::size_t Hash(const uint8_t* at) {
    uint32_t key = uint32_t{at[0]} << 16 | uint32_t{at[1]} << 8 | at[2];
    return (key * 2654435761u) >> (32 - HashBits);
}

}  // namespace

bool PngEncoder::Start(int imageWidth, int imageHeight, std::vector<uint8_t>& rgba, Layout pixelLayout) {
    // Cleared before the checks, so a refused image leaves an empty output and no work for Step,
    // and the caller's pixels stay untouched.
    busy = false;
    png.clear();
    bool sized = imageWidth > 0 && imageHeight > 0 && imageWidth <= MaxImageSide && imageHeight <= MaxImageSide &&
                 rgba.size() == static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight) * 4;
    if (!sized) {
        return false;
    }
    width = imageWidth;
    height = imageHeight;
    layout = pixelLayout;
    // Swapped, not copied: on success the caller's vector comes back holding whatever buffer the
    // encoder had before.
    pixels.swap(rgba);
    // Each row is led by one filter byte, so an image 2 pixels wide takes 9 bytes a row.
    std::size_t rowBytes = 1 + static_cast<std::size_t>(width) * 4;
    filtered.resize(rowBytes * static_cast<std::size_t>(height));
    filteredEnd = 0;
    deflatedEnd = 0;
    // Positions are stored plus one, which leaves 0 to mean an empty slot.
    lastAt.assign(std::size_t{1} << HashBits, 0);
    adlerA = 1;
    adlerB = 0;
    bitBuffer = 0;
    bitCount = 0;
    // The most a fixed-code block can take: nine bits a byte, and the chunks around it.
    png.reserve(filtered.size() + filtered.size() / 8 + 128);

    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), std::begin(Signature), std::end(Signature));
    PutBigEndian(png, 13);
    std::size_t headerStart = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    PutBigEndian(png, static_cast<uint32_t>(width));
    PutBigEndian(png, static_cast<uint32_t>(height));
    // 8 bits a channel, RGBA, deflate, adaptive filters, no interlacing.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    PutBigEndian(png, Crc(png.data() + headerStart, png.size() - headerStart));
    PutBigEndian(png, 0);  // the data chunk's length, known at the end
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    // A zlib stream with a 32 KiB window, holding one final block of fixed codes.
    png.insert(png.end(), {0x78, 0x01});
    PutBits(1, 1);
    PutBits(1, 2);
    busy = true;
    return true;
}

// True means nothing is left to do, which also holds when no image was started. The budget counts
// filtered bytes, not output, and is raised to at least 1 so that every call advances.
bool PngEncoder::Step(std::size_t budgetBytes) {
    if (!busy) {
        return true;
    }
    std::size_t total = filtered.size();
    std::size_t target = std::min(total, deflatedEnd + std::max<std::size_t>(budgetBytes, 1));
    // Filtering runs one longest match past the target, so a match that begins just before the
    // target is not cut short there.
    FilterRowsUpTo(std::min(total, target + MaxMatch));
    Deflate(target);
    if (deflatedEnd < total) {
        return false;
    }
    Close();
    busy = false;
    return true;
}

void PngEncoder::FilterRowsUpTo(std::size_t end) {
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Only whole rows are filtered, so filteredEnd is a multiple of the row size and may pass
    // `end`.
    while (filteredEnd < end) {
        std::size_t row = filteredEnd / (stride + 1);
        std::size_t sourceRow = layout.bottomRowFirst ? static_cast<std::size_t>(height) - 1 - row : row;
        const uint8_t* source = pixels.data() + sourceRow * stride;
        uint8_t* out = filtered.data() + filteredEnd;
        // Sub: each byte less the same channel of the pixel to its left, which turns the flat
        // colours and smooth gradients of a game frame into long runs.
        out[0] = 1;
        // The first pixel has no left neighbour and is kept as it is.
        std::memcpy(out + 1, source, 4);
        for (std::size_t i = 4; i < stride; ++i) {
            out[1 + i] = static_cast<uint8_t>(source[i] - source[i - 4]);
        }
        // The source alpha is ignored: 255 for the first pixel and a difference of 0 for the
        // others decode to 255 across the row.
        if (layout.opaque) {
            out[4] = 255;
            for (std::size_t i = 7; i < stride; i += 4) {
                out[1 + i] = 0;
            }
        }
        // The zlib checksum covers the data before compression, filter bytes included, so it is
        // summed here, after the alpha bytes have their final values.
        for (std::size_t at = 0; at <= stride; at += AdlerRun) {
            std::size_t count = std::min(AdlerRun, stride + 1 - at);
            for (std::size_t i = 0; i < count; ++i) {
                adlerA += out[at + i];
                adlerB += adlerA;
            }
            adlerA %= AdlerModulus;
            adlerB %= AdlerModulus;
        }
        filteredEnd += stride + 1;
    }
}

// Greedy: it takes the match at the latest position with the same hash, if there is one, and looks
// for no better. A match may run past `end`, so deflatedEnd can too.
void PngEncoder::Deflate(std::size_t end) {
    const uint8_t* data = filtered.data();
    std::size_t pos = deflatedEnd;
    while (pos < end) {
        int length = 0;
        std::size_t distance = 0;
        if (pos + MinMatch <= filteredEnd) {
            std::size_t slot = Hash(data + pos);
            // The old position is read before the slot is overwritten; the other way round, each
            // position would find itself at distance 0.
            std::size_t candidate = lastAt[slot];
            lastAt[slot] = static_cast<uint32_t>(pos + 1);
            if (candidate != 0 && pos - (candidate - 1) <= WindowSize) {
                const uint8_t* from = data + candidate - 1;
                auto most = static_cast<int>(std::min<std::size_t>(MaxMatch, filteredEnd - pos));
                // The earlier bytes may overlap the ones being matched: a run of 100 equal bytes
                // can go out as one literal and a match of 99 at distance 1.
                while (length < most && from[length] == data[pos + static_cast<std::size_t>(length)]) {
                    ++length;
                }
                distance = pos - (candidate - 1);
            }
        }
        if (length >= MinMatch) {
            PutMatch(length, static_cast<int>(distance));
            // The positions inside the match are remembered too, so later runs find them.
            std::size_t matchEnd = pos + static_cast<std::size_t>(length);
            for (std::size_t inside = pos + 1; inside < matchEnd && inside + MinMatch <= filteredEnd; ++inside) {
                lastAt[Hash(data + inside)] = static_cast<uint32_t>(inside + 1);
            }
            pos = matchEnd;
        } else {
            PutLiteral(data[pos]);
            ++pos;
        }
    }
    deflatedEnd = pos;
}

// `bits` must have nothing set above `count`, or it would spill into the bits that follow. At most
// 7 bits stay pending between calls.
void PngEncoder::PutBits(uint32_t bits, int count) {
    bitBuffer |= uint64_t{bits} << bitCount;
    bitCount += count;
    while (bitCount >= 8) {
        png.push_back(static_cast<uint8_t>(bitBuffer));
        bitBuffer >>= 8;
        bitCount -= 8;
    }
}

// Takes any symbol of the fixed code: byte values, 256 for the end of the block, and length codes
// from 257. Byte 65 goes out as the 8-bit code 0x71.
void PngEncoder::PutLiteral(int symbol) {
    if (symbol < 144) {
        PutBits(Reversed(static_cast<uint32_t>(0x30 + symbol), 8), 8);
    } else if (symbol < 256) {
        PutBits(Reversed(static_cast<uint32_t>(0x190 + symbol - 144), 9), 9);
    } else if (symbol < 280) {
        PutBits(Reversed(static_cast<uint32_t>(symbol - 256), 7), 7);
    } else {
        PutBits(Reversed(static_cast<uint32_t>(0xC0 + symbol - 280), 8), 8);
    }
}

// Length must be 3 to 258 and distance 1 to 32768; below that the searches would run off the front
// of their tables. Length 12 at distance 6 becomes symbol 265 with extra bit 1, then distance code
// 4 with extra bit 1.
void PngEncoder::PutMatch(int length, int distance) {
    std::size_t lengthCode = LengthBase.size() - 1;
    while (LengthBase[lengthCode] > length) {
        --lengthCode;
    }
    PutLiteral(257 + static_cast<int>(lengthCode));
    // Extra bits are plain numbers sent low bit first, so unlike the codes they are not reversed.
    PutBits(static_cast<uint32_t>(length - LengthBase[lengthCode]), LengthExtra[lengthCode]);
    std::size_t distanceCode = DistanceBase.size() - 1;
    while (DistanceBase[distanceCode] > distance) {
        --distanceCode;
    }
    PutBits(Reversed(static_cast<uint32_t>(distanceCode), 5), 5);
    PutBits(static_cast<uint32_t>(distance - DistanceBase[distanceCode]), DistanceExtra[distanceCode]);
}

void PngEncoder::Close() {
    PutLiteral(256);
    // The checksum that follows must start on a byte boundary, so the last partial byte is filled
    // with zeros.
    if (bitCount > 0) {
        PutBits(0, 8 - bitCount);
    }
    PutBigEndian(png, adlerB << 16 | adlerA);
    // Counts from the zlib header through the checksum, leaving out the chunk's own 4 length and 4
    // type bytes.
    std::size_t dataLength = png.size() - (DataChunkAt + 8);
    for (int i = 0; i < 4; ++i) {
        png[DataChunkAt + static_cast<std::size_t>(i)] = static_cast<uint8_t>(dataLength >> (24 - 8 * i));
    }
    // A chunk's CRC covers its type and data but not its length, hence the 4 added to both start
    // and count.
    PutBigEndian(png, Crc(png.data() + DataChunkAt + 4, dataLength + 4));
    PutBigEndian(png, 0);
    png.insert(png.end(), {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
}

}  // namespace Engine
