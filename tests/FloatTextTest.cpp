#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/FloatText.h"

namespace {

// The web's C++ library has no floating-point from_chars; its stand-in must take and refuse
// exactly what from_chars does, or the same option would mean another thing on the web.
TEST(FloatTextTest, TakesAndRefusesWhatFromCharsDoes) {
    struct Case {
        std::string text;
        bool taken;
        float value;
    };
    const Case cases[] = {
        {"0.25", true, 0.25f},   {"1", true, 1.0f},       {"-0.5", true, -0.5f},   {".5", true, 0.5f},
        {"1e-2", true, 0.01f},   {"2.5E1", true, 25.0f},  {"", false, 0.0f},       {"+1", false, 0.0f},
        {" 1", false, 0.0f},     {"1 ", false, 0.0f},     {"0x10", false, 0.0f},   {"-0x1", false, 0.0f},
        {"1.5x", false, 0.0f},   {"-", false, 0.0f},      {"1e99", false, 0.0f},   {"abc", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        float value = -7.0f;
        EXPECT_EQ(ParseFloatText(c.text, value), c.taken);
        if (c.taken) {
            EXPECT_FLOAT_EQ(value, c.value);
        }
    }
    float value = 0.0f;
    ASSERT_TRUE(ParseFloatText("inf", value));
    EXPECT_TRUE(std::isinf(value));
    ASSERT_TRUE(ParseFloatText("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

}  // namespace
