/*
 * A plain value that pairs a name with a colour.
 */
#pragma once

#include <string>

#include "engine/Math.h"

namespace Engine {

struct Material {
    std::string name;
    Rgba color;
};

}  // namespace Engine
