/*
 * Exercises the character roster, the unlocking of its characters and the look it gives the ball,
 * with a headless runtime's key-value store as the state behind all of them. An unlock flag is an
 * int kept under the character's upper-cased name, the selection is an int under
 * Selected_Character_Key, and the wallet's balance is an int under PPK_COINS. CharacterRosterTest
 * registers a small scene and leaves loading to Start, so a test can seed the store first.
 * BallLookTest works in the gameplay scene and compares the ball's mesh and material with those of
 * a roster prototype. The roster survives scene loads, so tests that loop over cases reset the
 * statics and empty the store before each one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "flow/GameStatics.h"
#include "scenes/CharacterRoster.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"
#include "services/CoinManager.h"
#include "tests/GameplayTestSupport.h"
#include "tests/TestSupport.h"

namespace {

using ZarvoGames::CoinManager;

// A scene holding the shipped roster and a wallet, as the game scene does; characters are
// instances made as the carousel makes them.
class CharacterRosterTest : public ::testing::Test {
protected:
    // Registering does not load anything: the builder runs when Start loads the scene, after the
    // balance has been stored.
    CharacterRosterTest() {
        GameStatics::ResetAll();
        host.Runtime().RegisterScene("Roster", [](Engine::Scene& scene) {
            BuildCharacterManager(scene);
            scene.CreateObject("CoinManager").AddComponent<CoinManager>();
        });
    }

    // The balance is stored before the load so that the new wallet starts from it. The default of
    // 0 is written too, so the coin key exists after every Start.
    void Start(int coins = 0) {
        Engine::Store::SetInt(CoinManager::PPK_COINS, coins);
        host.Runtime().LoadSceneNow("Roster");
        host.Frames(1);
    }

    // The template must carry a CharacterInfo on its root object, because the pointer from
    // GetComponent is dereferenced unchecked.
    CharacterInfo& Instance(const Engine::ObjectTemplate& character) {
        return *host.Scene().Instantiate(character, {}).GetComponent<CharacterInfo>();
    }

    // A character of the test's own, built as a designer would set it up.
    CharacterInfo& Character(const std::string& name, int price, bool isFree) {
        // The builder captures by value, since the template keeps it after the arguments of this
        // call are gone.
        templates.push_back(std::make_unique<Engine::ObjectTemplate>(name, [=](Engine::GameObject& root) {
            auto& info = root.AddComponent<CharacterInfo>();
            info.characterName = name;
            info.characterPrice = price;
            info.isFree = isFree;
        }));
        return Instance(*templates.back());
    }

    CoinManager& Wallet() { return *CoinManager::Instance(); }
    Engine::KeyValueStore& Store() { return host.Runtime().Store(); }

    HeadlessFixture host;
    // Held through pointers so that a template keeps its address when the vector grows.
    std::vector<std::unique_ptr<Engine::ObjectTemplate>> templates;
};

TEST_F(CharacterRosterTest, AnEmptyStoreSelectsTheFirstCharacterAndUnlocksOnlyTheFreeOnes) {
    Start();
    const CharacterManager& roster = *CharacterManager::Instance();
    EXPECT_EQ(roster.SelectedIndex(), 0);
    ASSERT_GE(roster.characters.size(), 8u);
    int free = 0;
    for (const Engine::ObjectTemplate* character : roster.characters) {
        const CharacterInfo& info = Instance(*character);
        SCOPED_TRACE(info.characterName);
        EXPECT_EQ(info.IsUnlocked(), info.isFree);
        free += info.isFree ? 1 : 0;
    }
    EXPECT_EQ(free, 2);
    // Index 0 is a default for a missing key; reading the selection must not store it.
    EXPECT_FALSE(Engine::Store::HasKey(CharacterManager::Selected_Character_Key));
}

TEST_F(CharacterRosterTest, ShippedNamesStayDistinctAfterUpperCasingAndPricesRiseAfterTheFreeOnes) {
    Start();
    std::set<std::string> keys;
    // Starting from 0 makes the first priced character cost at least 1, and each later one must
    // cost strictly more. Free characters are skipped, so neither their price nor their place in
    // the list is checked.
    int lastPrice = 0;
    for (const Engine::ObjectTemplate* character : CharacterManager::Instance()->characters) {
        const CharacterInfo& info = Instance(*character);
        SCOPED_TRACE(info.characterName);
        // The instance's name is compared, not the designer's, because that is the store key:
        // "Ghost" and "GHOST" would pass as two names but end up on one flag.
        EXPECT_TRUE(keys.insert(info.characterName).second) << "two characters would share one unlock flag";
        if (!info.isFree) {
            EXPECT_GT(info.characterPrice, lastPrice);
            lastPrice = info.characterPrice;
        }
    }
}

TEST_F(CharacterRosterTest, AnInstanceCarriesTheUpperCasedNameAndKeepsItsFlagUnderIt) {
    Start();
    CharacterInfo& ghost = Character("Ghost", 100, false);
    EXPECT_EQ(ghost.characterName, "GHOST");
    EXPECT_FALSE(ghost.IsUnlocked());
    Engine::Store::SetInt("Ghost", 1);
    EXPECT_FALSE(ghost.IsUnlocked()) << "the designer's spelling is not the key";
    // A value of 2 tells a test for exactly 1 apart from a test for any non-zero value.
    Engine::Store::SetInt("GHOST", 2);
    EXPECT_FALSE(ghost.IsUnlocked()) << "only 1 means bought";
    Engine::Store::SetInt("GHOST", 1);
    EXPECT_TRUE(ghost.IsUnlocked());
}

TEST_F(CharacterRosterTest, UnlockPaysTheExactPriceOrRefusesWithoutAnyChange) {
    struct Case {
        const char* name;
        int balance;
        bool unlocks;
        int balanceAfter;
    };
    // With a price of 250, a balance of 250 leaves 0 and 1000 leaves 750, while 249 is refused and
    // stays 249.
    const Case cases[] = {
        {"a balance equal to the price", 250, true, 0},
        {"a balance one below the price", 249, false, 249},
        {"a balance above the price", 1000, true, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a reset, the flag bought in the first case would still be 1 in the second, and
        // the refusal at 249 would never be reached.
        GameStatics::ResetAll();
        Engine::Runtime::Current().Store().DeleteAll();
        Start(c.balance);
        CharacterInfo& ghost = Character("Ghost", 250, false);
        EXPECT_EQ(ghost.Unlock(), c.unlocks);
        EXPECT_EQ(ghost.IsUnlocked(), c.unlocks);
        EXPECT_EQ(Wallet().Coins(), c.balanceAfter);
        // A refusal must not even leave a 0 behind, so the presence of the key is checked and not
        // just its value.
        EXPECT_EQ(Engine::Store::HasKey("GHOST"), c.unlocks);
    }
}

TEST_F(CharacterRosterTest, AnUnlockedCharacterCostsNothingAgain) {
    struct Case {
        const char* name;
        bool isFree;
        bool bought;
    };
    const Case cases[] = {{"free", true, false}, {"bought earlier", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        Engine::Runtime::Current().Store().DeleteAll();
        // The flag goes in after DeleteAll, which would wipe it, and before the character exists,
        // as a purchase from an earlier session would.
        if (c.bought) {
            Engine::Store::SetInt("GHOST", 1);
        }
        Start(500);
        CharacterInfo& ghost = Character("Ghost", 300, c.isFree);
        EXPECT_TRUE(ghost.Unlock());
        // The second call covers repeated unlocking; a charge on either call would show, as 500
        // would drop to 200.
        EXPECT_TRUE(ghost.Unlock());
        EXPECT_EQ(Wallet().Coins(), 500);
    }
}

// The isFree field decides whether a character starts unlocked, not its price. A price of 0 goes
// through the normal purchase, which a balance of 0 covers just as 250 covers 250.
TEST_F(CharacterRosterTest, APriceOfZeroStillNeedsAnUnlockThatAnEmptyWalletPays) {
    Start(0);
    CharacterInfo& gift = Character("Gift", 0, false);
    EXPECT_FALSE(gift.IsUnlocked());
    EXPECT_TRUE(gift.Unlock());
    EXPECT_TRUE(gift.IsUnlocked());
    EXPECT_EQ(Wallet().Coins(), 0);
}

// The flag reaches the file before the coins are taken: a crash in between keeps the purchase.
TEST_F(CharacterRosterTest, TheUnlockFlagIsOnDiskBeforeTheCoinsAreTaken) {
    Start(300);
    CharacterInfo& ghost = Character("Ghost", 120, false);
    // Puts the starting balance of 300 in the file, so that the observer below has a known state
    // to compare with.
    Store().Flush();
    Store().WaitForWriter();
    // Empty optionals show that the observer never ran, which a plain 0 could not.
    std::optional<int> flagOnDiskWhenCoinsWent;
    std::optional<int> coinsOnDiskWhenCoinsWent;
    // This runs inside Unlock, when the wallet announces its new balance, and so catches the file
    // in the middle of a purchase.
    Engine::Subscription watching = CoinManager::CoinsUpdated().Subscribe([&](int) {
        Store().WaitForWriter();
        // A second store opened on the same file sees what has been written, not the values the
        // live store holds in memory.
        Engine::KeyValueStore onDisk(Store().FilePath());
        flagOnDiskWhenCoinsWent = onDisk.GetInt("GHOST", 0);
        coinsOnDiskWhenCoinsWent = onDisk.GetInt(CoinManager::PPK_COINS, -1);
    });
    ASSERT_TRUE(ghost.Unlock());
    EXPECT_EQ(flagOnDiskWhenCoinsWent, 1);
    // The file still has the old 300 although the flag is already there; the 180 left after paying
    // 120 is checked in the live wallet below.
    EXPECT_EQ(coinsOnDiskWhenCoinsWent, 300);
    EXPECT_EQ(Wallet().Coins(), 180);
}

TEST_F(CharacterRosterTest, ASelectionIsFlushedAtOnceAndReadBackUnchecked) {
    Start();
    CharacterManager& roster = *CharacterManager::Instance();
    // Negative and huge values are stored as they are: the roster does not clamp, and the ball
    // does so when it picks its look.
    for (int value : {2, 0, 7, -3, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(value);
        roster.SetSelectedIndex(value);
        EXPECT_FALSE(Store().HasUnflushedChanges());
        EXPECT_EQ(roster.SelectedIndex(), value);
        // The fallback of -99 is not among the tested values, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(Engine::Store::GetInt(CharacterManager::Selected_Character_Key, -99), value);
    }
}

TEST_F(CharacterRosterTest, ASecondRosterInAReloadedSceneDestroysItselfAndLeavesTheSelection) {
    Start();
    CharacterManager* first = CharacterManager::Instance();
    first->SetSelectedIndex(3);
    // The builder makes another CharacterManager here, while the first one has been carried over
    // from the previous scene.
    host.Runtime().LoadSceneNow("Roster");
    host.Frames(1);
    EXPECT_EQ(CharacterManager::Instance(), first);
    int rosters = 0;
    for (Engine::GameObject* root : host.Scene().RootObjects()) {
        rosters += root->GetComponent<CharacterManager>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(rosters, 1);
    EXPECT_TRUE(first->Owner().SurvivesSceneLoads());
    EXPECT_EQ(first->SelectedIndex(), 3);
}

TEST(CharacterSelectionRestartTest, AStoredSelectionSurvivesAnAppRestart) {
    // Declared outside the loop so that the folder outlives both apps; it is all that the two runs
    // share.
    TempFolder folder;
    Headless::HeadlessApp::Settings settings;
    settings.dataFolder = folder.Path();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "after a restart");
        // Drops the first run's roster before the next app starts, so that the second run has to
        // read its selection from disk.
        GameStatics::ResetAll();
        Headless::HeadlessApp app(settings);
        app.Runtime().RegisterScene("Roster", BuildCharacterManager);
        app.Runtime().LoadSceneNow("Roster");
        app.Step();
        if (run == 0) {
            EXPECT_EQ(CharacterManager::Instance()->SelectedIndex(), 0);
            CharacterManager::Instance()->SetSelectedIndex(2);
        }
        // In the second run nothing has set a selection, so the 2 must come from the data folder.
        EXPECT_EQ(CharacterManager::Instance()->SelectedIndex(), 2);
    }
}

// Every look fits the ball's sphere and reports the ball's box, so what the ball wears never
// changes how it measures itself, probes the track or lays the first platform.
TEST_F(CharacterRosterTest, EveryLookFitsTheBallAndMeasuresAsTheBall) {
    Start();
    for (const Engine::ObjectTemplate* character : CharacterManager::Instance()->characters) {
        SCOPED_TRACE(character->Name());
        const Engine::GameObject& look = character->Prototype();
        const Engine::MeshHolder* holder = look.GetComponentInChildren<Engine::MeshHolder>();
        const Engine::MeshRenderer* renderer = look.GetComponentInChildren<Engine::MeshRenderer>();
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(holder->mesh, nullptr);
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        const Engine::Mesh& mesh = *holder->mesh;
        EXPECT_FALSE(mesh.indices.empty());
        EXPECT_EQ(mesh.colors.size(), mesh.positions.size());
        EXPECT_EQ(mesh.localBounds.center, Engine::Vec3::Zero());
        EXPECT_EQ(mesh.localBounds.size, Engine::Vec3::One());
        float farthest = 0.0f;
        for (Engine::Vec3 p : mesh.positions) {
            farthest = std::max(farthest, p.Length());
        }
        // The unit box alone would not prove the fit, since its corners lie about 0.87 from the
        // centre. Each vertex must be within the radius of 0.5, with a small allowance for float
        // rounding.
        EXPECT_LE(farthest, 0.5f + 1e-5f);
    }
}

// ----- The ball wears the selected character -----

class BallLookTest : public GameplayTest {
protected:
    // The selection has to be stored before Load. The frame that follows is the one in which the
    // ball takes its look; an empty optional leaves the key absent.
    void LoadWithSelection(std::optional<int> stored) {
        if (stored) {
            Engine::Store::SetInt(CharacterManager::Selected_Character_Key, *stored);
        }
        Load();
        Frames(1);
    }
    static const Engine::GameObject& LookOf(size_t index) {
        return CharacterManager::Instance()->characters.at(index)->Prototype();
    }
};

TEST_F(BallLookTest, TheBallWearsTheSelectedCharacterClampedIntoTheRoster) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        int worn;  // -1: the last character
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, 0}, {"the second", 1, 1},    {"the fifth", 4, 4},
        {"far past the end", 70, -1},        {"negative", -3, 0},     {"the largest integer", INT_MAX, -1},
        {"the smallest integer", INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        Engine::Runtime::Current().Store().DeleteAll();
        LoadWithSelection(c.stored);
        const auto& characters = CharacterManager::Instance()->characters;
        // Turning -1 into the last index here keeps the table independent of the roster's size.
        size_t worn = c.worn < 0 ? characters.size() - 1 : static_cast<size_t>(c.worn);
        const Engine::GameObject& look = LookOf(worn);
        // Pointers are compared: the ball must share the prototype's mesh and material, not wear
        // copies of them.
        EXPECT_EQ(Ball().meshFilter->mesh, look.GetComponentInChildren<Engine::MeshHolder>()->mesh);
        EXPECT_EQ(Ball().meshRender->SharedMaterial(), look.GetComponentInChildren<Engine::MeshRenderer>()->SharedMaterial());
        EXPECT_EQ(Engine::Store::HasKey(CharacterManager::Selected_Character_Key), c.stored.has_value())
            << "the ball reads the selection, it never writes it";
    }
}

TEST_F(BallLookTest, WithAnEmptyRosterTheBallKeepsItsOwnModel) {
    Load();
    const Engine::Mesh* own = Ball().meshFilter->mesh;
    const Engine::Material* ownMaterial = Ball().meshRender->SharedMaterial();
    // Emptied between the load and the first frame, before the ball looks up its character, so
    // there is no entry to clamp to.
    CharacterManager::Instance()->characters.clear();
    Frames(1);
    EXPECT_EQ(Ball().meshFilter->mesh, own);
    EXPECT_EQ(Ball().meshRender->SharedMaterial(), ownMaterial);
    EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Prepare);
}

}  // namespace
