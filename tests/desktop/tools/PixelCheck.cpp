// Checks that a screenshot shows given colours at given points, so a test can tell which panel
// is on the screen.
//
//   rollway-pixel-check SHOT.png NAME X Y R G B [NAME X Y R G B ...]
//
// X and Y are image pixels from the top-left; each channel may be off by 24.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Image.h"

int main(int argc, char** argv) {
    if (argc < 8 || (argc - 2) % 6 != 0) {
        std::fputs("usage: rollway-pixel-check SHOT.png NAME X Y R G B [NAME X Y R G B ...]\n", stderr);
        return 2;
    }
    std::optional<Engine::Texture> image = Engine::ReadImageFile(argv[1]);
    if (!image) {
        std::printf("FAIL the screenshot %s decodes\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (int i = 2; i + 5 < argc; i += 6) {
        const char* name = argv[i];
        int x = std::atoi(argv[i + 1]);
        int y = std::atoi(argv[i + 2]);
        int expected[3] = {std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), std::atoi(argv[i + 5])};
        if (x < 0 || y < 0 || x >= image->width || y >= image->height) {
            std::printf("FAIL %s: (%d, %d) lies outside the %dx%d shot\n", name, x, y, image->width, image->height);
            ++failures;
            continue;
        }
        const uint8_t* pixel = &image->rgba[(static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)) * 4];
        bool ok = true;
        for (int c = 0; c < 3; ++c) {
            ok = ok && std::abs(pixel[c] - expected[c]) <= 24;
        }
        std::printf("%s %s at (%d, %d): %d %d %d\n", ok ? "ok  " : "FAIL", name, x, y, pixel[0], pixel[1], pixel[2]);
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
