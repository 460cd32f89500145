/*
 * Checks which component a singleton holder publishes when a second one turns up, when a scene is
 * loaded and when one is destroyed, and that GameStatics::ResetAll undoes what play has changed.
 * Small component classes claim their holder in OnCreate and release it in OnDestroyed; the tests
 * create or load them and read the holder with Get. The holders are static and outlive a test, so
 * the fixture resets them before each one. The last two tests use the real game manager and ball.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameStatics.h"
#include "flow/Singletons.h"
#include "player/PlayerController.h"
#include "tests/GameplayTestSupport.h"
#include "tests/TestSupport.h"

namespace {

// Release is called by replaced components too, so the holder has to compare the caller with the
// published one before it clears anything.
class SceneKind final : public Engine::Component {
public:
    static inline SceneSingleton<SceneKind> instance;
    void OnCreate() override { instance.Take(*this); }
    void OnDestroyed() override { instance.Release(*this); }
};

// The policy is a template argument, so each of the two kinds is a class with its own static
// holder and they can't disturb each other.
template <LaterCopyGoes Goes>
class AppKind final : public Engine::Component {
public:
    static inline AppSingleton<AppKind, Goes> instance;
    // Keeps the answer of Take, so a test can tell the published component from a later copy.
    bool published = false;
    void OnCreate() override { published = instance.Take(*this); }
    void OnDestroyed() override { instance.Release(*this); }
};
using GoesAtOnce = AppKind<LaterCopyGoes::AtOnce>;
using GoesAtEndOfFrame = AppKind<LaterCopyGoes::AtEndOfFrame>;

// Unlike the two above, a component that comes second is turned away by Register but not
// destroyed.
class AdapterKind final : public Engine::Component {
public:
    static inline AdapterSingleton<AdapterKind> instance;
    bool registered = false;
    void OnCreate() override { registered = instance.Register(*this); }
    void OnDestroyed() override { instance.Release(*this); }
};

// A scene "S" whose builder adds one object with T each time it is loaded.
class SingletonTest : public ::testing::Test {
protected:
    // Clears whatever the test before left published. A holder still pointing at a component of an
    // earlier fixture would decide who wins in this one.
    SingletonTest() {
        SceneKind::instance.Reset();
        GoesAtOnce::instance.Reset();
        GoesAtEndOfFrame::instance.Reset();
        AdapterKind::instance.Reset();
    }
    // The builder stores what it made in lastBuilt, which is how a test gets hold of a component
    // created inside a scene load.
    template <class T>
    void SceneBuilds() {
        fixture.Runtime().RegisterScene("S", [this](Engine::Scene& scene) {
            lastBuilt = &scene.CreateObject("built").AddComponent<T>();
        });
    }
    template <class T>
    T* LoadAndTakeBuilt() {
        fixture.Runtime().LoadSceneNow("S");
        // The cast isn't checked: T must be the type last given to SceneBuilds. The pointer is
        // overwritten by the next load and doesn't keep its component alive.
        return static_cast<T*>(lastBuilt);
    }
    HeadlessFixture fixture;
    Engine::Component* lastBuilt = nullptr;
};

TEST_F(SingletonTest, ASceneSingletonIsReplacedByTheNewerAndClearedOnlyByThePublishedOne) {
    auto& olderObject = fixture.Scene().CreateObject("older");
    auto& older = olderObject.AddComponent<SceneKind>();
    fixture.Frames(1);
    EXPECT_EQ(SceneKind::instance.Get(), &older);

    auto& newer = fixture.Scene().CreateObject("newer").AddComponent<SceneKind>();
    // The older one's object goes at once, and its leaving keeps the newer one published.
    EXPECT_TRUE(olderObject.IsDestroyed());
    EXPECT_EQ(SceneKind::instance.Get(), &newer);

    // Here the published component itself leaves, and now the holder must become empty.
    Engine::Scenes::Destroy(newer.Owner());
    EXPECT_EQ(SceneKind::instance.Get(), nullptr);
}

TEST_F(SingletonTest, AnAppSingletonSurvivesLoadsAndALaterCopyDestroysItselfAtOnce) {
    SceneBuilds<GoesAtOnce>();
    GoesAtOnce* first = LoadAndTakeBuilt<GoesAtOnce>();
    EXPECT_TRUE(first->published);
    EXPECT_TRUE(first->Owner().SurvivesSceneLoads());

    // The second load runs the builder again while the first component is still alive, so Take
    // refuses the copy. It is looked at before the next frame runs.
    GoesAtOnce* copy = LoadAndTakeBuilt<GoesAtOnce>();
    EXPECT_FALSE(first->IsDestroyed());
    EXPECT_FALSE(copy->published);
    EXPECT_TRUE(copy->Owner().IsDestroyed());
    EXPECT_FALSE(copy->Owner().SurvivesSceneLoads());
    EXPECT_EQ(GoesAtOnce::instance.Get(), first);
    // Checked again after a frame, since the copy calls Release as well and must not clear the
    // first one.
    fixture.Frames(1);
    EXPECT_EQ(GoesAtOnce::instance.Get(), first);
}

TEST_F(SingletonTest, AnAppSingletonOfTheEndOfFrameKindLetsItsCopyLiveOutTheFrame) {
    SceneBuilds<GoesAtEndOfFrame>();
    GoesAtEndOfFrame* first = LoadAndTakeBuilt<GoesAtEndOfFrame>();
    // Held by Ref, which reads as null once its component is gone. That makes the check after the
    // frame possible, where a plain pointer would dangle.
    Engine::Ref<GoesAtEndOfFrame> copy = LoadAndTakeBuilt<GoesAtEndOfFrame>();
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_FALSE(copy->published);
    EXPECT_EQ(GoesAtEndOfFrame::instance.Get(), first);
    fixture.Frames(1);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(GoesAtEndOfFrame::instance.Get(), first);
}

TEST_F(SingletonTest, AnAdapterRegistersOnlyWhenNoneIsAndOnlyTheRegisteredOneClears) {
    auto& first = fixture.Scene().CreateObject("first").AddComponent<AdapterKind>();
    auto& second = fixture.Scene().CreateObject("second").AddComponent<AdapterKind>();
    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(second.registered);
    // The copy that did not register stays; it only leaves the registered one in place.
    EXPECT_FALSE(second.IsDestroyed());
    EXPECT_EQ(AdapterKind::instance.Get(), &first);

    // The unregistered one goes first, to show that its Release leaves the holder alone.
    Engine::Scenes::Destroy(second.Owner());
    EXPECT_EQ(AdapterKind::instance.Get(), &first);
    Engine::Scenes::Destroy(first.Owner());
    EXPECT_EQ(AdapterKind::instance.Get(), nullptr);

    // Once the registered one is gone the place is free again, and the next to come gets it.
    auto& third = fixture.Scene().CreateObject("third").AddComponent<AdapterKind>();
    EXPECT_TRUE(third.registered);
    EXPECT_EQ(AdapterKind::instance.Get(), &third);
}

TEST_F(SingletonTest, AnAdapterSurvivesLoadsOnlyAsFarAsTheObjectCarryingItDoes) {
    SceneBuilds<AdapterKind>();
    auto* plain = LoadAndTakeBuilt<AdapterKind>();
    EXPECT_EQ(AdapterKind::instance.Get(), plain);
    auto* next = LoadAndTakeBuilt<AdapterKind>();
    // The old scene's adapter went with its object, so the new one registers.
    EXPECT_TRUE(next->registered);
    EXPECT_EQ(AdapterKind::instance.Get(), next);

    // Registering doesn't make an object outlive a load; this call on the object does. The adapter
    // then still holds its place when the next scene builds a copy.
    next->Owner().SurviveSceneLoads();
    auto* copy = LoadAndTakeBuilt<AdapterKind>();
    EXPECT_FALSE(copy->registered);
    EXPECT_EQ(AdapterKind::instance.Get(), next);
}

// A class that registers its own statics, as every new class with statics does.
struct RegisteredStatics {
    // Whatever static a class adds must also be put back in ResetStatics, or its value carries
    // over from one game to the next.
    static inline int value = 0;
    static void ResetStatics() { value = 0; }
    // Registration happens as a side effect of initialising this constant, before the tests run,
    // so no code has to call it.
    static inline const bool staticsRegistered = GameStatics::Register(&ResetStatics);
};

class GameStaticsTest : public GameplayTest {};

TEST_F(GameStaticsTest, ResetAllBringsBackWhatAFreshProcessStartsWith) {
    EXPECT_TRUE(RegisteredStatics::staticsRegistered);
    RegisteredStatics::value = 5;
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(100, 0.0f)}; });
    Frames(1);
    // Plays and loses one game, so that the restart flag and the level have left their starting
    // values. The two ASSERT lines confirm it; otherwise the checks after the reset could pass
    // without a reset.
    Manager().PlayingGame();
    Manager().GameOver();
    ASSERT_TRUE(GameManager::IsRestart());
    ASSERT_NE(GameManager::CurrentLevel(), 0);

    GameStatics::ResetAll();
    EXPECT_EQ(RegisteredStatics::value, 0);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(PlayerController::Instance(), nullptr);
    EXPECT_EQ(GameManager::CurrentLevel(), 0);
    EXPECT_FALSE(GameManager::IsRestart());
    // The static events start out holding one empty handler, so raising them needs no test.
    EXPECT_EQ(GameManager::GameStateChanged().SubscriberCount(), 1u);
    EXPECT_EQ(PlayerController::PlayerStateChanged().SubscriberCount(), 1u);
}

TEST_F(GameStaticsTest, TheBallListensToTheGameStateOnlyWhileActive) {
    Load();
    // The recorder, the empty handler, the screen manager, the ad policy and the ball.
    EXPECT_EQ(GameManager::GameStateChanged().SubscriberCount(), 5u);
    // Switching the ball off takes away exactly one handler, and switching it on brings the count
    // back to 5. A 6 would mean that it had subscribed twice and would handle each change twice.
    Ball().Owner().SetActive(false);
    EXPECT_EQ(GameManager::GameStateChanged().SubscriberCount(), 4u);
    Ball().Owner().SetActive(true);
    EXPECT_EQ(GameManager::GameStateChanged().SubscriberCount(), 5u);
}

}  // namespace
