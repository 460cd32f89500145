/*
 * Checks how CoinManager loads, changes, stores and announces a balance, and how one wallet
 * outlives scene loads. A test first sets initialCoins or puts a balance in the store and then
 * calls Start, because the wallet takes its opening balance while the scene comes up. From then on
 * a change is checked in three places: the wallet's own count, the value stored under PPK_COINS
 * and the announced balances collected in updates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "flow/GameStatics.h"
#include "services/CoinManager.h"
#include "tests/TestSupport.h"

namespace {

using ZarvoGames::CoinManager;

// A scene holding one wallet, as the game scene does; every CoinsUpdated is recorded.
class CoinManagerTest : public ::testing::Test {
protected:
    CoinManagerTest() {
        GameStatics::ResetAll();
        recordingUpdates = CoinManager::CoinsUpdated().Subscribe([this](int coins) { updates.push_back(coins); });
        host.Runtime().RegisterScene("Wallet", [this](Engine::Scene& scene) {
            // The field is read when the scene loads, not when it is registered, so a test can
            // still set initialCoins after the constructor has run.
            scene.CreateObject("CoinManager").AddComponent<CoinManager>().initialCoins = initialCoins;
        });
    }

    CoinManager& Start() {
        host.Runtime().LoadSceneNow("Wallet");
        host.Frames(1);
        return *CoinManager::Instance();
    }

    HeadlessFixture host;
    int initialCoins = 0;
    std::vector<int> updates;
    // Declared last, so it is destroyed before the vector its callback appends to.
    Engine::Subscription recordingUpdates;
};

TEST_F(CoinManagerTest, AFirstRunStartsFromTheInitialCoinsAndStoresOnlyAtTheFirstChange) {
    initialCoins = 50;
    CoinManager& wallet = Start();
    EXPECT_EQ(wallet.Coins(), 50);
    EXPECT_FALSE(Engine::Store::HasKey(CoinManager::PPK_COINS));
    EXPECT_TRUE(updates.empty());

    wallet.AddCoins(1);
    EXPECT_EQ(wallet.Coins(), 51);
    EXPECT_EQ(Engine::Store::GetInt(CoinManager::PPK_COINS, -1), 51);
    EXPECT_EQ(updates, std::vector<int>{51});
}

TEST_F(CoinManagerTest, AStoredBalanceWinsOverTheInitialCoinsAndEveryChangeIsWrittenAndAnnounced) {
    initialCoins = 50;
    Engine::Store::SetInt(CoinManager::PPK_COINS, 7);
    CoinManager& wallet = Start();
    EXPECT_EQ(wallet.Coins(), 7);

    // Adding zero still announces the balance: 7 + 0 gives 7, then 7 + 43 gives 50 and 50 - 30
    // gives 20.
    wallet.AddCoins(0);
    wallet.AddCoins(43);
    wallet.RemoveCoins(30);
    EXPECT_EQ(wallet.Coins(), 20);
    EXPECT_EQ(Engine::Store::GetInt(CoinManager::PPK_COINS, -1), 20);
    EXPECT_EQ(updates, (std::vector<int>{7, 50, 20}));

    // Someone else changed the store: Reset adopts it without a word.
    Engine::Store::SetInt(CoinManager::PPK_COINS, 99);
    wallet.Reset();
    EXPECT_EQ(wallet.Coins(), 99);
    EXPECT_EQ(updates.size(), 3u);
}

TEST_F(CoinManagerTest, TheBalanceStopsAtThe32BitLimitsInsteadOfOverflowing) {
    struct Case {
        const char* name;
        int stored;
        bool add;
        int amount;
        int expected;
    };
    const Case cases[] = {
        {"add past the top", INT_MAX - 1, true, 5, INT_MAX},
        {"add a negative past the bottom", INT_MIN + 1, true, -5, INT_MIN},
        {"remove past the bottom", INT_MIN + 2, false, 5, INT_MIN},
        {"remove the most negative amount", 0, false, INT_MIN, INT_MAX},
        {"remove a negative past the top", INT_MAX, false, -1, INT_MAX},
        {"remove more than the balance goes below zero", 3, false, 5, -2},
        {"add up to the top exactly", INT_MAX - 5, true, 5, INT_MAX},
    };
    CoinManager& wallet = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Store::SetInt(CoinManager::PPK_COINS, c.stored);
        // One wallet serves all the cases, because Reset replaces the previous case's result with
        // the start value just stored.
        wallet.Reset();
        ASSERT_EQ(wallet.Coins(), c.stored);
        updates.clear();
        if (c.add) {
            wallet.AddCoins(c.amount);
        } else {
            wallet.RemoveCoins(c.amount);
        }
        EXPECT_EQ(wallet.Coins(), c.expected);
        EXPECT_EQ(Engine::Store::GetInt(CoinManager::PPK_COINS, 0), c.expected);
        // One announcement is expected even where the limit leaves the balance as it was, as when
        // -1 is removed from INT_MAX.
        EXPECT_EQ(updates, std::vector<int>{c.expected});
    }
}

TEST_F(CoinManagerTest, TheWalletSurvivesSceneLoadsAndACopyInTheNewSceneRemovesItself) {
    CoinManager& wallet = Start();
    wallet.AddCoins(12);
    Engine::Store::SetInt(CoinManager::PPK_COINS, 500);  // a reset would show this

    // The scene builder makes a second wallet here, and the frame that follows gives that copy
    // time to go before the wallets are counted.
    host.Runtime().LoadSceneNow("Wallet");
    host.Frames(1);
    EXPECT_EQ(CoinManager::Instance(), &wallet);
    EXPECT_FALSE(wallet.IsDestroyed());
    EXPECT_EQ(wallet.Coins(), 12) << "the surviving wallet does not read the store again";
    int wallets = 0;
    for (Engine::GameObject* root : host.Scene().RootObjects()) {
        if (root->GetComponent<CoinManager>() != nullptr) {
            ++wallets;
        }
    }
    EXPECT_EQ(wallets, 1);
}

}  // namespace
