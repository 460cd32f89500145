#pragma once

#include <cstdint>
#include <string>

// Numbers on screen are plain decimal integers; these write them into a label's existing
// string, so the per-frame updates of the counters need no heap.
void SetDecimalText(std::string& text, int64_t value);
void AppendDecimalText(std::string& text, int64_t value);
// "H:M:S" of a span of 100-ns ticks: the hours within the day (whole days are not shown), the
// minutes and the seconds, each without leading zeros.
void SetCountdownText(std::string& text, int64_t spanTicks);
