#pragma once

#include "engine/Math.h"

// Colour measures the readability tests judge the palette with: CIE Lab distance, the
// contrast ratio of text and background, and what red-green-blind eyes see.
namespace ColourScience {

enum class Vision { Normal, Deuteranopia, Protanopia };

struct Lab {
    float l;
    float a;
    float b;
};

// An sRGB colour as seen with the given vision (Machado 2009, full severity), in CIE Lab (D65).
Lab SeenAs(Engine::Rgba color, Vision vision);
// CIE 1976 colour difference; about 2.3 is just noticeable, above 40 reads as another colour.
float DeltaE(Engine::Rgba a, Engine::Rgba b, Vision vision);
// Relative luminance and the contrast ratio of two opaque sRGB colours, 1..21.
float Luminance(Engine::Rgba color);
float ContrastRatio(Engine::Rgba a, Engine::Rgba b);
// `over` laid with its alpha on the opaque `under`.
Engine::Rgba Blend(Engine::Rgba over, Engine::Rgba under);
const char* VisionName(Vision vision);

}  // namespace ColourScience
