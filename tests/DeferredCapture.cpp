/*
 * Writes the held path's PNG once; clearing the path makes a repeat call do nothing.
 */
#include "tests/DeferredCapture.h"

#include <cstdint>
#include <vector>

#include "engine/Image.h"

void DeferredCapture::FinishWrites() {
    if (!path.empty()) {
        std::vector<uint8_t> rgba(8 * 6 * 4, 200);
        Engine::WritePngFile(path, 8, 6, rgba.data());
        path.clear();
    }
}
