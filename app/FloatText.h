#pragma once

#include <string_view>

// Reads a whole text as a float exactly as std::from_chars does (decimal or exponent form, "inf",
// "nan"; no blanks, no plus sign, no hex), for C++ libraries that lack the floating-point
// from_chars. False when anything is left over or the value is out of range.
bool ParseFloatText(std::string_view text, float& value);
