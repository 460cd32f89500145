/*
 * Checks the generated coin disc by sampling its alpha at chosen pixels, then checks that the coin
 * counter in the loaded game scene shows such a disc in gold.
 */
#include <gtest/gtest.h>

#include "scenes/ScreenWidgets.h"
#include "tests/GameplayTestSupport.h"

namespace {

// The coin icon reads as a coin: solid in the middle, clear in the corners, soft at the rim.
TEST(ScreenWidgetsTest, TheDiscIsRoundWithASoftRim) {
    auto disc = ScreenWidgets::DiscTexture(64);
    // The pixels lie row by row, four bytes each with alpha last: (32, 1) is byte (1 * 64 + 32) *
    // 4 + 3 = 387.
    auto alpha = [&](int x, int y) { return disc->rgba[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(63, 0), 0);
    EXPECT_EQ(alpha(63, 63), 0);
    // The bounds 64 and 192 leave room around half of 255, so the exact rounding of the rim does
    // not matter.
    EXPECT_GT(alpha(0, 32), 64) << "the rim pixel about half covered";
    EXPECT_LT(alpha(0, 32), 192);
    EXPECT_EQ(alpha(32, 1), 255);
}

class CoinIconTest : public GameplayTest {};

TEST_F(CoinIconTest, TheCoinCountersIconIsARoundGoldDisc) {
    Load();
    Frames(1);
    auto* counter = Runtime().ActiveScene().Find("CoinCounter");
    ASSERT_NE(counter, nullptr);
    const auto* icon = counter->GetComponentInChildren<Engine::UIRawImage>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Owner().Name(), "Coin");
    // Byte 3 is the alpha of the first pixel, a corner of the texture.
    EXPECT_EQ(icon->texture->rgba[3], 0) << "a clear corner";
    EXPECT_EQ(icon->color.b, 0.0f) << "gold, not a paler yellow";
}

}  // namespace
