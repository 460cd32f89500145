#pragma once

#include <functional>
#include <string_view>

#include "app/SimOptions.h"
#include "app/SimReport.h"

// Receives each trace line as its frame ends, so a long traced run holds no lines.
using SimTraceSink = std::function<void(std::string_view line)>;

// Asked before each frame; true ends the run there, as if its frames were used up.
using SimStopCheck = std::function<bool()>;

// Runs a scene on the headless backend as `rollway-sim` does; with a sink, one trace line a frame.
SimReport RunSimulation(const SimOptions& options, const SimTraceSink& trace = {}, const SimStopCheck& stop = {});
