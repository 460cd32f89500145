#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/TestSupport.h"

namespace {

class Listener : public Engine::Component {
public:
    std::vector<std::string> seen;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override { seen.push_back(other.tag); }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine::GameObject& Box(const std::string& tag, Engine::Vec3 position, bool trigger, Engine::Vec3 size = {1, 1, 1}) {
        auto& object = fixture.Scene().CreateObject(tag);
        object.SetPosition(position);
        auto& collider = object.AddComponent<Engine::BoxCollider>();
        collider.tag = tag;
        collider.isTrigger = trigger;
        collider.size = size;
        return object;
    }
    HeadlessFixture fixture;
};

TEST_F(PhysicsTest, TriggerEnterIsReportedOncePerOverlapToBothSides) {
    auto& trigger = Box("trigger", {0, 0, 0}, true);
    auto& ball = Box("ball", {0, 0, 5}, false);
    auto& coin = Box("coin", {0, 0, 0.5f}, true);
    auto& triggerListener = trigger.AddComponent<Listener>();
    auto& ballListener = ball.AddComponent<Listener>();
    fixture.Frames(1);
    EXPECT_EQ(triggerListener.seen, (std::vector<std::string>{"coin"}));

    ball.SetPosition({0, 0, 0.2f});
    fixture.Frames(3);
    EXPECT_EQ(triggerListener.seen, (std::vector<std::string>{"coin", "ball"}));
    EXPECT_EQ(ballListener.seen, (std::vector<std::string>{"trigger", "coin"}));

    // Deactivation ends the overlap, even when the object comes back before the next step.
    ball.SetActive(false);
    ball.SetActive(true);
    fixture.Frames(1);
    EXPECT_EQ(ballListener.seen, (std::vector<std::string>{"trigger", "coin", "trigger", "coin"}));
    (void)coin;
}

// As a load clears a scene: the colliders destroyed together leave the sorted list at once, and
// those that stay are still found by rays and sweeps, moved or not, beside newcomers.
TEST_F(PhysicsTest, CollidersRemovedTogetherLeaveAtOnceAndTheRestStillMeetAndHit) {
    auto& keptTrigger = Box("kept-trigger", {0, 0, 10}, true);
    auto& listener = keptTrigger.AddComponent<Listener>();
    auto& keptWall = Box("kept-wall", {0, 0, 12}, false);
    Engine::GameObject* gone[] = {&Box("gone-trigger", {0, 0, 0}, true), &Box("gone-wall", {0, 0, 5}, false),
                                  &Box("gone-far", {0, 0, 20}, false)};
    fixture.Frames(1);
    Engine::PhysicsWorld& physics = Engine::Runtime::Current().Physics();
    physics.BeginRemovals();
    for (Engine::GameObject* object : gone) {
        fixture.Scene().Destroy(*object);
    }
    physics.EndRemovals();
    EXPECT_EQ(physics.ColliderCount(), 2u);

    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast({0, 0, -1}, Engine::Vec3::Forward(), 40.0f, hit));
    EXPECT_EQ(hit.Tag(), "kept-wall");
    keptWall.SetPosition({0, 0, 30});
    Box("ball", {0, 0, 10.3f}, false);
    fixture.Frames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"ball"}));
    ASSERT_TRUE(Engine::Physics::Raycast({0, 0, 11}, Engine::Vec3::Forward(), 40.0f, hit));
    EXPECT_EQ(hit.Tag(), "kept-wall");
    EXPECT_EQ(physics.ColliderCount(), 3u);
}

TEST_F(PhysicsTest, TwoSolidCollidersReportNothing) {
    auto& a = Box("a", {0, 0, 0}, false);
    Box("b", {0, 0, 0.5f}, false);
    auto& listener = a.AddComponent<Listener>();
    fixture.Frames(2);
    EXPECT_TRUE(listener.seen.empty());
}

TEST_F(PhysicsTest, RaysHitTheNearestSolidIgnoringTriggersAndTheirOwnStart) {
    Box("inside", {0, 0, 0}, false, {2, 2, 2});
    Box("trigger", {0, 0, 2}, true);
    Box("far", {0, 0, 6}, false);
    Box("near", {0, 0, 4}, false);
    struct Case {
        Engine::Vec3 origin;
        Engine::Vec3 direction;
        float length;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 10.0f, "near"},
        {{0, 0, 0}, {0, 0, 1}, 3.4f, nullptr},
        {{0, 0, 0}, {0, 0, 1}, 3.5f, "near"},
        {{0, 0, 10}, {0, 0, -1}, 10.0f, "far"},
        {{0, 5, 0}, {0, -1, 0}, 10.0f, "inside"},
        {{3, 0, 0}, {1, 0, 0}, 10.0f, nullptr},
    };
    for (const Case& c : cases) {
        Engine::RaycastHit hit;
        bool found = Engine::Physics::Raycast(c.origin, c.direction, c.length, hit);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << hit.Tag();
        } else {
            ASSERT_TRUE(found) << c.expected;
            EXPECT_EQ(hit.Tag(), c.expected);
            EXPECT_EQ(hit.object->Name(), c.expected);
        }
    }
}

TEST_F(PhysicsTest, ColliderScalesWithTheObjectAndItsParent) {
    auto& parent = fixture.Scene().CreateObject("parent");
    parent.SetLocalScale({2, 1, 1});
    parent.SetPosition({10, 0, 0});
    auto& child = parent.CreateChild("child");
    child.SetLocalPosition({1, 0, 0});
    auto& collider = child.AddComponent<Engine::BoxCollider>();
    collider.size = {1, 2, 3};
    Engine::Bounds bounds = collider.WorldBounds();
    EXPECT_EQ(bounds.center, (Engine::Vec3{12, 0, 0}));
    EXPECT_EQ(bounds.size, (Engine::Vec3{2, 2, 3}));
}

}  // namespace

namespace {

// On the first report it receives, retires the object that carries the other collider and
// reuses it at once somewhere else, as the recycling trigger does with a platform.
class RetireAndReuse : public Engine::Component {
public:
    Engine::Vec3 reuseAt;
    std::vector<std::string> seen;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override {
        seen.push_back(other.tag);
        if (seen.size() > 1) {
            return;
        }
        Engine::GameObject& platform = *other.Owner().Parent();
        platform.SetActive(false);
        platform.SetPosition(reuseAt);
        platform.SetActive(true);
    }
};

// Deactivates and reactivates the other side in place on every report.
class Blink : public Engine::Component {
public:
    std::vector<std::string> seen;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override {
        seen.push_back(other.tag);
        other.Owner().SetActive(false);
        other.Owner().SetActive(true);
    }
};

}  // namespace

// A platform of three pieces over a trigger: the pieces' reports come one after another in the
// same step.
class StaleReportTest : public PhysicsTest {
protected:
    Engine::GameObject& Platform(Engine::Vec3 position) {
        auto& platform = fixture.Scene().CreateObject("platform");
        platform.SetPosition(position);
        for (float lane : {-2.0f, 0.0f, 2.0f}) {
            auto& piece = platform.CreateChild("piece");
            piece.SetLocalPosition({lane, 0, 0});
            auto& collider = piece.AddComponent<Engine::BoxCollider>();
            collider.tag = "piece " + std::to_string(static_cast<int>(lane));
            collider.size = {2, 0.5f, 6};
        }
        return platform;
    }
};

TEST_F(StaleReportTest, AnObjectRetiredAndReusedByAHandlerGetsNoStaleReport) {
    auto& trigger = Box("trigger", {0, 0, 0}, true, {12, 8, 0.5f});
    auto& handler = trigger.AddComponent<RetireAndReuse>();
    handler.reuseAt = {0, 0, 54};
    auto& platform = Platform({0, 0, 0});
    fixture.Frames(1);
    // Only the first piece: the others were far ahead by the time their reports were due.
    ASSERT_EQ(handler.seen.size(), 1u);
    EXPECT_EQ(platform.Position().z, 54.0f);
    fixture.Frames(2);
    EXPECT_EQ(handler.seen.size(), 1u);

    // Brought back, every piece is news again ("-" stands for a first report: no more retiring).
    handler.seen = {"-"};
    platform.SetPosition({0, 0, 0});
    fixture.Frames(1);
    EXPECT_EQ(handler.seen, (std::vector<std::string>{"-", "piece -2", "piece 0", "piece 2"}));
}

TEST_F(StaleReportTest, APairDeactivatedDuringTheDispatchIsReportedAtTheNextStepInstead) {
    auto& trigger = Box("trigger", {0, 0, 0}, true);
    auto& blink = trigger.AddComponent<Blink>();
    auto& ball = Box("ball", {0, 0, 0.5f}, false);
    auto& ballListener = ball.AddComponent<Listener>();
    fixture.Frames(1);
    // The trigger's handler blinked the ball before the ball's own report was due.
    EXPECT_EQ(blink.seen, (std::vector<std::string>{"ball"}));
    EXPECT_TRUE(ballListener.seen.empty());
    fixture.Frames(1);
    EXPECT_EQ(blink.seen, (std::vector<std::string>{"ball", "ball"}));
}

namespace {

// Moves the other side out of reach on its report, so the other side's own report is stale.
class Shove : public Engine::Component {
public:
    int reports = 0;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override {
        ++reports;
        other.Owner().SetPosition(other.Owner().Position() + Engine::Vec3{0, 0, 40});
    }
};

}  // namespace

TEST_F(PhysicsTest, ASideMovedAwayByAHandlerHearsNothingAndIsNewsWhenItComesBack) {
    // The trigger is made first, so its report comes first.
    auto& trigger = Box("trigger", {0, 0, 0}, true);
    auto& shove = trigger.AddComponent<Shove>();
    auto& ball = Box("ball", {0, 0, 0.5f}, false);
    auto& ballListener = ball.AddComponent<Listener>();
    fixture.Frames(1);
    EXPECT_EQ(shove.reports, 1);
    EXPECT_TRUE(ballListener.seen.empty());
    // Back within the same frame as its next step: the unreported pair is news.
    ball.SetPosition({0, 0, 0.5f});
    shove.reports = 0;
    fixture.Frames(1);
    EXPECT_EQ(shove.reports, 1);
}

TEST_F(PhysicsTest, RaysSeeCollidersMovedSinceTheTriggerStep) {
    auto& wall = Box("wall", {0, 0, 100}, false);
    auto& near = Box("near", {0, 0, 3}, false);
    fixture.Frames(1);
    struct Case {
        const char* what;
        Engine::GameObject* moved;
        Engine::Vec3 to;
        const char* expected;
    };
    const Case cases[] = {
        {"the far wall comes close", &wall, {0, 0, 2}, "wall"},
        {"it leaves again", &wall, {0, 0, -50}, "near"},
        {"the near box goes behind the origin", &near, {0, 0, -3}, nullptr},
        {"the wall comes from far behind to just ahead", &wall, {0, 0, 1.5f}, "wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.moved->SetPosition(c.to);
        Engine::RaycastHit hit;
        bool found = Engine::Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, hit);
        EXPECT_EQ(found, c.expected != nullptr);
        if (found && c.expected != nullptr) {
            EXPECT_EQ(hit.Tag(), c.expected);
        }
    }
}

TEST_F(PhysicsTest, OfEquallyNearBoxesTheRayHitsTheOneAddedLast) {
    // Both far faces at z = 3.5; the one added last starts lower in z, so it comes first in the
    // z order and the tie must not go by that order.
    Box("first", {0, 0, 3}, false, {1, 1, 1});
    Box("last", {0, 0, 2}, false, {1, 1, 3});
    fixture.Frames(1);
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast({0, 0, 10}, {0, 0, -1}, 10.0f, hit));
    EXPECT_EQ(hit.Tag(), "last");
    EXPECT_EQ(hit.distance, 6.5f);
}

TEST_F(PhysicsTest, ColliderBoundsFollowEditsOfTheObjectItsParentAndTheBox) {
    auto& parent = fixture.Scene().CreateObject("parent");
    auto& child = parent.CreateChild("child");
    auto& collider = child.AddComponent<Engine::BoxCollider>();
    child.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(collider.WorldBounds().center, (Engine::Vec3{1, 0, 0}));
    parent.SetPosition({0, 0, 10});
    EXPECT_EQ(collider.WorldBounds().center, (Engine::Vec3{1, 0, 10}));
    parent.SetLocalScale({3, 1, 1});
    EXPECT_EQ(collider.WorldBounds().center, (Engine::Vec3{3, 0, 10}));
    EXPECT_EQ(collider.WorldBounds().size, (Engine::Vec3{3, 1, 1}));
    collider.size = {1, 1, 4};
    collider.center = {0, 1, 0};
    EXPECT_EQ(collider.WorldBounds().size, (Engine::Vec3{3, 1, 4}));
    EXPECT_EQ(collider.WorldBounds().center, (Engine::Vec3{3, 1, 10}));
}

TEST_F(PhysicsTest, TheSweepFindsOverlapsOfCollidersThatChangedPlaceInTheZOrder) {
    // Ten triggers in a row; the last jumps to the front and the first to the back.
    std::vector<Engine::GameObject*> boxes;
    for (int i = 0; i < 10; ++i) {
        boxes.push_back(&Box("box " + std::to_string(i), {0, 0, 5.0f * static_cast<float>(i)}, true));
    }
    auto& probe = Box("probe", {0, 0, -10}, false);
    auto& listener = probe.AddComponent<Listener>();
    fixture.Frames(1);
    EXPECT_TRUE(listener.seen.empty());
    boxes[9]->SetPosition({0, 0, -10.5f});
    fixture.Frames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"box 9"}));
    probe.SetPosition({0, 0, 60});
    boxes[0]->SetPosition({0, 0, 60.5f});
    fixture.Frames(1);
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"box 9", "box 0"}));
}
